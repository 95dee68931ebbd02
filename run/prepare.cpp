// From the user's source to the program PC-BASIC runs, with what it lacks and the shims.
#include "run/prepare.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "convert/engine.h"
#include "convert/input.h"
#include "convert/keywords.h"
#include "convert/names.h"
#include "convert/output.h"
#include "convert/problem.h"
#include "convert/scanner.h"
#include "convert/source.h"
#include "i18n/format.h"
#include "i18n/i18n.h"
#include "johab/cp949.h"
#include "run/enginewords.h"

namespace {

std::string converted;  // the conversion's output (Johab)
std::string original;   // the source as read (Johab), for the error lines

bool collect(const unsigned char* bytes, std::size_t count) {
  converted.append(reinterpret_cast<const char*>(bytes), count);
  return true;
}

const char* gettextof(const char* text) {
  return _(text);
}

// Calls `visit` for every keyword token of sourcetext (after nexttoken), skipping comments;
// stops at a string literal that is not closed (the conversion reports it).
template <class Visit, class Name>
void eachtoken(Visit visit, Name name) {
  scanpos = sourcetext;
  scanerror = NO_CONVERSION_ERROR;
  do {
    const TokenClass cls = nexttoken();
    if (scanerror != NO_CONVERSION_ERROR) return;
    if (cls == TK_VARIABLE) name();
    if (cls != TK_COMMAND) continue;
    visit();
    if (tokengroup == REM_GROUP) copytoeol();
  } while (*scanpos != 0);
}

template <class Visit>
void eachkeyword(Visit visit) {
  eachtoken(visit, [] {});
}

// An English name the program holds, upper case, its type sign left off.
std::string englishname() {
  std::string name(reinterpret_cast<const char*>(tokenstart), tokenlength);
  if (name.find_first_of("$%!#") != std::string::npos) name.erase(name.find_first_of("$%!#"));
  for (char& c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return "";
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return name;
}

// The words PC-BASIC reserves that a Korean name must not become: an English name the
// program writes as one of them (STOP, LET, SWAP) is that PC-BASIC word, and stays.
std::vector<std::string_view> reservedfor(const std::set<std::string>& english) {
  std::vector<std::string_view> words;
  for (const std::string_view word : enginereservedwords()) {
    if (!english.count(std::string(word))) words.push_back(word);
  }
  return words;
}

void findmissing(PreparedProgram* out, std::set<std::string>* english) {
  eachtoken(
      [out] {
        const EngineWord& word = engineword(tokengroup);
        if (isgraphicsgroup(tokengroup)) out->graphics = true;
        if (word.form != EngineForm::missing) return;
        const TextPosition at = textposition(tokenstart);
        out->missing.push_back({at.line, at.column,
                                std::string(reinterpret_cast<const char*>(tokenstart), tokenlength),
                                tokengroup});
      },
      [english] { english->insert(englishname()); });
}

// The converted text with each keyword in PC-BASIC's spelling; the shims used are noted.
std::string respell(PreparedProgram* out) {
  loadsource(converted.data(), converted.size());
  std::string text;
  text.reserve(converted.size() + 256);
  const unsigned char* copied = sourcetext;
  bool used[KEYWORD_GROUPS] = {};
  eachkeyword([&] {
    const EngineWord& word = engineword(tokengroup);
    if (word.form != EngineForm::renamed && word.form != EngineForm::shim) return;
    text.append(reinterpret_cast<const char*>(copied), tokenstart - copied);
    text.append(word.engine);
    copied = tokenstart + tokenlength;
    if (word.form == EngineForm::shim) used[tokengroup - 1] = true;
  });
  text.append(reinterpret_cast<const char*>(copied), sourcetext + sourcelength - copied);
  for (int g = 0; g < KEYWORD_GROUPS; ++g) {
    if (used[g]) out->shims.push_back(static_cast<std::uint16_t>(g + 1));
  }
  return text;
}

// The shims' definitions go on lines of their own before the first line, numbered just
// below it, so that they are made before any statement of the program runs and no line of
// the program changes. Those that find no free number below it go at the start of the
// first line, after its number.
void defineshims(std::string& text, const std::vector<std::uint16_t>& shims) {
  if (shims.empty()) return;
  std::size_t at = text.find_first_not_of(" \t\r\n");
  if (at == std::string::npos) return;
  const std::size_t digits = text.find_first_not_of("0123456789", at);
  const std::string number =
      text.substr(at, (digits == std::string::npos ? text.size() : digits) - at);
  const unsigned long first = number.empty() || number.size() > 5 ? 0 : std::stoul(number);
  const std::size_t lines = first < shims.size() ? first : shims.size();
  std::string definitions, prefix;
  for (std::size_t i = 0; i < shims.size(); ++i) {
    const std::string definition = engineword(shims[i]).definition;
    if (i < lines) {
      definitions += std::to_string(first - lines + i) + " " + definition + "\r\n";
    } else {
      prefix += definition + ":";
    }
  }
  std::size_t after = text.find_first_not_of(" \t", at + number.size());
  text.insert(after == std::string::npos ? text.size() : after, prefix);
  text.insert(at, definitions);
}

std::string positionreason(int code) {
  const TextPosition at = textposition(conversionerrorat(code));
  std::string where = i18n::format(_("line %zu, column %zu: "), at.line, at.column);
  return where + conversionproblem(code);
}

Preparation taken(SourceResult result) {
  switch (result) {
    case SOURCE_TAKEN:
      return {PREPARED, ""};
    case SOURCE_READ_FAILED:
      return {PREPARE_READ_FAILED, std::strerror(errno)};
    case SOURCE_TOO_LONG:
      return {PREPARE_TOO_LONG, i18n::format(_("more than %zu bytes of text"), SOURCE_TEXT_MAX)};
    case SOURCE_HAS_ZERO:
      return {PREPARE_NOT_TEXT, _("it holds a zero byte: no BASIC text")};
    case SOURCE_NOT_CONVERTIBLE:
    case SOURCE_BROKEN_UTF8:
      break;
  }
  return {PREPARE_NOT_TEXT, johab::describe(inputfailure, gettextof)};
}

Preparation preparetaken(SourceResult result, PreparedProgram* out) {
  *out = PreparedProgram();
  const Preparation read = taken(result);
  if (read.result != PREPARED) return read;
  out->code = inputform.code;
  original.assign(reinterpret_cast<const char*>(sourcetext), sourcelength);
  std::set<std::string> english;
  findmissing(out, &english);
  direction = KOREAN_TO_ENGLISH;
  commandsonly = variablesonly = false;
  namesettings.plain = false;
  namesettings.renameunderscores = true;
  clearreservedwords();
  addreservedwords(reservedfor(english));
  converted.clear();
  useoutputsink(collect);
  const int code = convertsource();
  if (code != CONVERTED) return {PREPARE_CONVERSION_ERROR, positionreason(code)};
  std::string text = respell(out);
  defineshims(text, out->shims);
  johab::Failure failure;
  if (!johab::tocp949(text, out->engine, &failure))
    return {PREPARE_NOT_TEXT, johab::describe(failure, gettextof)};
  return {PREPARED, ""};
}

}  // namespace

Preparation preparetext(std::string_view bytes, TextEncoding encoding, PreparedProgram* out) {
  prepareconverter();
  allocatesource();
  return preparetaken(takeinput(bytes.data(), bytes.size(), encoding), out);
}

Preparation preparefile(const std::string& name, TextEncoding encoding, PreparedProgram* out) {
  prepareconverter();
  allocatesource();
  const int handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return {PREPARE_OPEN_FAILED, std::strerror(errno)};
  const SourceResult result = readinput(handle, encoding);
  const int error = errno;
  ::close(handle);
  errno = error;
  return preparetaken(result, out);
}

std::string_view sourceline(unsigned long number) {
  const std::string_view text(original);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t digits = line.find_first_not_of(" \t");
    if (digits != std::string_view::npos) {
      const std::size_t after = line.find_first_not_of("0123456789", digits);
      const std::string_view lead = line.substr(digits, after - digits);
      if (!lead.empty() && lead.size() < 6 && std::stoul(std::string(lead)) == number) return line;
    }
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return {};
}

const std::vector<std::string_view>& enginereservedwords() {
  // PC-BASIC's words that the dialect does not have; the statement words it reads without
  // a token of their own (BASE, RANDOM, ACCESS, SHARED) count too.
  static const std::vector<std::string_view> words = {
      "ACCESS", "ATN",    "AUTO",    "BASE",  "BEEP",    "BLOAD",  "BSAVE",  "CALL",   "CALLS",
      "CDBL",   "CHAIN",  "CINT",    "CLEAR", "COM",     "COMMON", "CONT",   "CSNG",   "CVD",
      "CVI",    "CVS",    "DELETE",  "EDIT",  "ENVIRON", "EQV",    "ERASE",  "ERDEV",  "ERL",
      "ERR",    "EXTERR", "FIELD",   "FN",    "GET",     "IMP",    "IOCTL",  "LCOPY",  "LET",
      "LLIST",  "LOAD",   "LOCK",    "LPOS",  "LSET",    "MERGE",  "MOTOR",  "NEW",    "NOISE",
      "OFF",    "OPTION", "PALETTE", "PCOPY", "PEN",     "PMAP",   "PUT",    "RANDOM", "RENUM",
      "RSET",   "SAVE",   "SHARED",  "STICK", "STOP",    "STRIG",  "SWAP",   "SYSTEM", "TERM",
      "TROFF",  "TRON",   "UNLOCK",  "USR",   "VARPTR",  "WAIT",   "ERDEV$", "IOCTL$", "VARPTR$"};
  return words;
}
