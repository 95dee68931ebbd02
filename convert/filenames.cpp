// File names from the command line: the default extension, the folder, names matched ignoring
// case.
#include "convert/filenames.h"

#include <dirent.h>

std::string withdefaultextension(std::string name) {
  // The search starts after the last "/", so "v1.2/prog" becomes "v1.2/prog.BAS" while
  // "v1.2/prog.bas" stays as it is.
  if (name.find('.', directoryof(name).size()) == std::string::npos) name += ".BAS";
  return name;
}

std::string directoryof(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

namespace {

char lowered(char c) {
  // Bytes outside A to Z stay unchanged, so UTF-8 letters in a name must match exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool equalignoringcase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (lowered(a[i]) != lowered(b[i])) return false;
  }
  // Both names must end together, or "prog" would match "prog.bas".
  return i == a.size() && b[i] == 0;
}

}  // namespace

std::string matchignoringcase(const std::string& name) {
  const std::string directory = directoryof(name);
  const std::string base = name.substr(directory.size());
  if (base.empty()) return {};
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (equalignoringcase(base, entry->d_name)) {
      found = entry->d_name;
      ++matches;
    }
  }
  ::closedir(dir);
  // With both prog.bas and PROG.BAS present there is no telling which was meant, so neither is
  // returned.
  return matches == 1 ? directory + found : std::string();
}
