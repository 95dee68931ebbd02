// Links followed to the file they lead to, and temporary names beside a file to replace.
#include "pc/hostfile.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string_view>

bool follow_links(std::string* path) {
  struct stat st;
  if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  char* resolved = realpath(path->c_str(), nullptr);
  if (!resolved) return false;
  *path = resolved;
  std::free(resolved);
  return true;
}

std::string temporary_beside(const std::string& target) {
  constexpr std::string_view suffix = ".XXXXXX";
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = target.substr(folder.size()).substr(0, NAME_MAX - 1 - suffix.size());
  return folder + "." + name + std::string(suffix);
}
