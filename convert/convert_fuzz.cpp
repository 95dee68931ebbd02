// libFuzzer target over the scanner and the conversion pass. The first input byte picks
// the options (bit 0: -e, bit 1: -c, bit 2: -v; bit 3: the rest is a source file's bytes,
// taken as UTF-8 or CP949 where detection says so, bit 4: with -u, bit 5: with -w), the
// rest is the text. Besides running clean under the sanitizers, every run checks what must
// hold for any text:
// - the tokens cover the text in order, with only blanks between them, and the scanner
//   never stands still except on a comment marker or at the end;
// - the conversion ends converted or with one of the four conversion errors, and with
//   both -c and -v its output is the text itself, keywords lowered (up to an error);
// - a UTF-8 or CP949 source gives the conversion of its Johab form, in its own code: the
//   same result, counts and output; a refused one has no Johab form, and one refused as
//   broken UTF-8 is no UTF-8;
// - from Korean to English, no two names of the program come out as one variable, no
//   Korean name comes out as a keyword, and a new form is letters and digits.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/encoding.h"
#include "convert/engine.h"
#include "convert/input.h"
#include "convert/keywords.h"
#include "convert/names.h"
#include "convert/output.h"
#include "convert/settings.h"
#include "convert/source.h"
#include "johab/cp949.h"
#include "johab/transcode.h"

namespace {

std::string converted;

bool collect(const unsigned char* bytes, std::size_t count) {
  converted.append(reinterpret_cast<const char*>(bytes), count);
  return true;
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

std::string lowered(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

void checktokens() {
  scanpos = sourcetext;
  scanerror = NO_CONVERSION_ERROR;
  const unsigned char* end = sourcetext + sourcelength;
  do {
    const unsigned char* before = scanpos;
    const TokenClass cls = nexttoken();
    if (scanerror != NO_CONVERSION_ERROR) return;
    for (const unsigned char* p = before; p < tokenstart; ++p) check(*p == ' ' || *p == '\t');
    check(tokenstart <= scanpos && scanpos <= end);
    check(tokenbuf[tokenlength] == 0);
    check(cls != TK_NAME);
    if (tokengroup == REM_GROUP) {
      check(scanpos == tokenstart || cls == TK_COMMAND);
      copytoeol();
      check(scanpos > tokenstart || scanpos == end);
    } else {
      check(scanpos > before || scanpos == end);
    }
  } while (*scanpos != 0);
  check(scanpos == end);
}

// The renaming's promises, for the names of the last conversion.
void checknames() {
  std::unordered_map<std::string, std::vector<unsigned>> signsbyform;
  for (const ProgramName& name : programnames) {
    const std::string& form = name.renamed.empty() ? name.specified : name.renamed;
    for (const char c : name.renamed) check(std::isalnum(static_cast<unsigned char>(c)) != 0);
    if (name.korean) {
      check(!isreserved(form));
      for (const char* sign : {"$", "%", "#", "!"}) {
        if ((name.signs & signof(static_cast<unsigned char>(*sign))) != 0)
          check(!isreserved(form + sign));
      }
    }
    std::vector<unsigned>& others = signsbyform[lowered(form)];
    for (const unsigned signs : others) check(!signsmeet(signs, name.signs, false));
    others.push_back(name.signs);
  }
}

struct Run {
  int result;
  std::string output;
  int commands, variables, tokens;
};

Run convertloaded(SourceCode code, bool bom) {
  converted.clear();
  useoutputsink(collect);
  useoutputcode(code, bom);
  const int result = convertsource();
  flushout();
  return {result, converted, commandcount, variablecount, tokencount};
}

// The source's bytes through the way into Johab and back, against the Johab form itself.
void checkencoded(const std::uint8_t* data, std::size_t size, TextEncoding encoding) {
  const SourceResult taken = takeinput(data, size, encoding);
  const SourceCode code = inputform.code;
  if (code == CODE_JOHAB) return;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\x1a'));
  if (inputform.bom) text.remove_prefix(UTF8_BOM.size());
  std::string johabtext;
  const bool convertible =
      code == CODE_UTF8 ? johab::fromutf8(text, johabtext) : johab::fromcp949(text, johabtext);
  if (taken == SOURCE_NOT_CONVERTIBLE || taken == SOURCE_BROKEN_UTF8) check(!convertible);
  if (taken == SOURCE_BROKEN_UTF8) check(code == CODE_UTF8 && !johab::isvalidutf8(text));
  if (taken != SOURCE_TAKEN) return;
  check(convertible);
  const bool bom = inputform.bom;
  const Run encoded = convertloaded(code, bom);
  check(loadsource(johabtext.data(), johabtext.size()) == SOURCE_TAKEN);
  const Run johab = convertloaded(CODE_JOHAB, false);
  check(encoded.result == johab.result);
  check(encoded.commands == johab.commands && encoded.variables == johab.variables &&
        encoded.tokens == johab.tokens);
  std::string expected;
  check(code == CODE_UTF8 ? johab::toutf8(johab.output, expected)
                          : johab::tocp949(johab.output, expected));
  if (bom && (!expected.empty() || johab.result == CONVERTED)) expected.insert(0, UTF8_BOM);
  check(encoded.output == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  prepareconverter();
  direction = (data[0] & 1) != 0 ? ENGLISH_TO_KOREAN : KOREAN_TO_ENGLISH;
  commandsonly = (data[0] & 2) != 0;
  variablesonly = (data[0] & 4) != 0;
  if ((data[0] & 8) != 0) {
    const TextEncoding encoding = (data[0] & 16) != 0   ? ENCODING_UTF8
                                  : (data[0] & 32) != 0 ? ENCODING_CP949
                                                        : ENCODING_DETECTED;
    checkencoded(data + 1, size - 1, encoding);
    return 0;
  }
  if (loadsource(data + 1, size - 1) != SOURCE_TAKEN) return 0;

  checktokens();

  const Run run = convertloaded(CODE_JOHAB, false);
  const int result = run.result;
  check(result == CONVERTED || result == STRING_OPEN_AT_END || result == STRING_OPEN_AT_CR ||
        result == DUPLICATE_LINE_NUMBER || result == STRING_TOO_LONG);
  check(tokencount >= commandcount + variablecount);
  if (result == DUPLICATE_LINE_NUMBER) check(converted.empty());
  if (result == CONVERTED && direction == KOREAN_TO_ENGLISH && !commandsonly) checknames();
  if (commandsonly && variablesonly) {
    const std::string text(reinterpret_cast<const char*>(sourcetext), sourcelength);
    if (result == CONVERTED) check(converted.size() == text.size());
    check(converted.size() <= text.size());
    check(lowered(converted) == lowered(text.substr(0, converted.size())));
  }
  return 0;
}
