// libFuzzer target over the scanner and the conversion pass. The first input byte picks
// the options (bit 0: -e, bit 1: -c, bit 2: -v), the rest is the text. Besides running
// clean under the sanitizers, every run checks what must hold for any text:
// - the tokens cover the text in order, with only blanks between them, and the scanner
//   never stands still except on a comment marker or at the end;
// - the conversion ends converted or with one of the four conversion errors, and with
//   both -c and -v its output is the text itself, keywords lowered (up to an error).

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/engine.h"
#include "convert/keywords.h"
#include "convert/output.h"
#include "convert/settings.h"
#include "convert/source.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  prepareconverter();
  if (loadsource(data + 1, size - 1) != SOURCE_TAKEN) return 0;
  direction = (data[0] & 1) != 0 ? ENGLISH_TO_KOREAN : KOREAN_TO_ENGLISH;
  commandsonly = (data[0] & 2) != 0;
  variablesonly = (data[0] & 4) != 0;

  checktokens();

  converted.clear();
  useoutputsink(collect);
  const int result = convertsource();
  flushout();
  check(result == CONVERTED || result == STRING_OPEN_AT_END || result == STRING_OPEN_AT_CR ||
        result == DUPLICATE_LINE_NUMBER || result == STRING_TOO_LONG);
  check(tokencount >= commandcount + variablecount);
  if (result == DUPLICATE_LINE_NUMBER) check(converted.empty());
  if (commandsonly && variablesonly) {
    const std::string text(reinterpret_cast<const char*>(sourcetext), sourcelength);
    if (result == CONVERTED) check(converted.size() == text.size());
    check(converted.size() <= text.size());
    check(lowered(converted) == lowered(text.substr(0, converted.size())));
  }
  return 0;
}
