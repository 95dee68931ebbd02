// The terminal's code from its locale's codeset name.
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

SourceCode terminalcode(std::string_view codeset, SourceCode source) {
  if (samename(codeset, "UTF8")) return CODE_UTF8;
  for (std::string_view name : {"CP949", "UHC", "EUCKR", "MSCP949"}) {
    if (samename(codeset, name)) return CODE_CP949;
  }
  if (samename(codeset, "JOHAB")) return CODE_JOHAB;
  return source;
}
