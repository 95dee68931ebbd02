// The terminal's code from its locale's codeset name, and the code -t names.
#include "convert/terminal.h"

namespace {

bool samename(std::string_view a, std::string_view b) {
  // Codeset names come in either case and with or without their hyphen ("utf8", "EUCKR").
  std::size_t i = 0, j = 0;
  for (;; ++i, ++j) {
    while (i < a.size() && (a[i] == '-' || a[i] == '_')) ++i;
    while (j < b.size() && (b[j] == '-' || b[j] == '_')) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[j]) return false;
  }
}

}  // namespace

bool codenamed(std::string_view name, SourceCode* code) {
  if (samename(name, "UTF8")) {
    *code = CODE_UTF8;
    return true;
  }
  for (std::string_view cp949 : {"CP949", "UHC", "EUCKR", "MSCP949"}) {
    if (samename(name, cp949)) {
      *code = CODE_CP949;
      return true;
    }
  }
  if (!samename(name, "JOHAB")) return false;
  *code = CODE_JOHAB;
  return true;
}

SourceCode terminalcode(std::string_view codeset, SourceCode source) {
  SourceCode code;
  return codenamed(codeset, &code) ? code : source;
}
