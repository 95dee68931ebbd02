// The report's lines on renamed names and the warnings of --plain-names.
#include "convert/namereport.h"

#include <cstdio>

#include "convert/names.h"
#include "convert/terminal.h"
#include "i18n/format.h"
#include "i18n/i18n.h"
#include "johab/cp949.h"
#include "johab/transcode.h"

namespace {

// A name of the text (Johab) in the code of the terminal's locale, or in UTF-8 where the
// locale holds no Korean.
std::string shown(const std::string& johabtext) {
  std::string out;
  // A conversion that fails breaks out of the switch instead of returning, so both converted codes
  // share the hexadecimal fallback below; Johab text needs no conversion and returns at once.
  switch (terminalcode(i18n::codeset(), CODE_UTF8)) {
    case CODE_JOHAB:
      return johabtext;
    case CODE_CP949:
      if (johab::tocp949(johabtext, out)) return out;
      break;
    case CODE_UTF8:
      if (johab::toutf8(johabtext, out)) return out;
      break;
  }
  // A pair that stands for no character: its bytes in hexadecimal.
  out.clear();
  // The unsigned type matters: as a negative char, 0x88 would widen to a negative int and print as
  // FFFFFF88. A second byte below 0x80 stays a plain character, so the bytes 0x88 0x61 come out as
  // \x88a.
  for (unsigned char c : johabtext) {
    out += c >= 0x80 ? i18n::format("\\x%02X", c) : std::string(1, static_cast<char>(c));
  }
  return out;
}

}  // namespace

std::string renamedlines() {
  if (namesettings.plain) return std::string();
  const std::vector<NameChange> changes = namechanges();
  if (changes.empty()) return std::string();
  std::string lines = i18n::format("\t%-35s: %15d\n", _("Number of Renamed Name(s)"),
                                   static_cast<int>(changes.size()));
  for (const NameChange& c : changes) {
    // The strings that shown() returns live until the whole statement ends, so their c_str()
    // pointers hold while format reads them.
    lines += i18n::format(_("\t  %s: %s -> %s, first used in line %zu, column %zu\n"),
                          shown(c.name).c_str(), c.specified.c_str(), c.renamed.c_str(), c.line,
                          c.column);
  }
  return lines;
}

std::string clashwarnings(const std::string& source) {
  if (!namesettings.plain) return std::string();
  std::string lines;
  for (const NameChange& c : namechanges()) {
    const std::string name = shown(c.name);
    // For a name clash `other` is Johab text and has to go through shown(); for a keyword clash it
    // is the keyword in capitals and is printed directly.
    switch (c.clash) {
      case CLASH_NAME:
        lines += i18n::format(
            _("qmcnv: warning: %s, line %zu, column %zu: %s is written %s, as %s (line %zu, "
              "column %zu) is: one variable in BASIC\n"),
            source.c_str(), c.line, c.column, name.c_str(), c.specified.c_str(),
            shown(c.other).c_str(), c.otherline, c.othercolumn);
        break;
      case CLASH_KEYWORD:
        lines += i18n::format(
            _("qmcnv: warning: %s, line %zu, column %zu: %s is written %s, which reads as the "
              "keyword %s\n"),
            source.c_str(), c.line, c.column, name.c_str(), c.specified.c_str(), c.other.c_str());
        break;
      // Names marked for their underscore get no warning, and namechanges has already left out
      // CLASH_NONE.
      case CLASH_UNDERSCORE:
      case CLASH_NONE:
        break;
    }
  }
  return lines;
}
