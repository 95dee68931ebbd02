// File names from the command line: the default extension, the folder, names matched ignoring
// case.
#include "convert/filenames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "convert/output.h"

// Turns command-line names into the names to open, by looking at the text of the name and, for
// InFile, at which files exist. inputname and outputname both let keptasgiven pass special names
// through before adding the extension; matchignoringcase searches a directory instead.
std::string withdefaultextension(std::string name) {
  // The search starts after the directory part: in "a.d/prog" it begins at 4, finds no dot and
  // gives "a.d/prog.BAS".
  if (name.find('.', directoryof(name).size()) == std::string::npos) name += ".BAS";
  return name;
}

std::string directoryof(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

namespace {

bool keptasgiven(const std::string& name) {
  return name.empty() || name == "-" || name.back() == '/' || isspecialfile(name);
}

}  // namespace

std::string inputname(const std::string& name, bool asgiven) {
  if (keptasgiven(name)) return name;
  const std::string withbas = withdefaultextension(name);
  if (withbas == name) return name;
  struct stat st;
  if (::stat(withbas.c_str(), &st) == 0) return withbas;
  // errno still belongs to the stat of the .BAS name here; the next stat may overwrite it.
  if (errno == ENAMETOOLONG) return name;
  return asgiven && errno == ENOENT && ::stat(name.c_str(), &st) == 0 ? name : withbas;
}

std::string outputname(const std::string& name) {
  return keptasgiven(name) ? name : withdefaultextension(name);
}

namespace {

char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool equalignoringcase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (lowered(a[i]) != lowered(b[i])) return false;
  }
  // Both must end together, or "prog" would match "PROG.BAS".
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
  // found holds just the last match, so the count decides whether it is unambiguous.
  return matches == 1 ? directory + found : std::string();
}
