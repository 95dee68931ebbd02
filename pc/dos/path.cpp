#include "pc/dos/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/dos/errors.h"

namespace {

using Components = std::vector<std::string>;

std::string root_prefix;  // "" for the host root, else "/a/b"
Components cwd;

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

Components split_host(const std::string& path) {
  Components out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) out.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

std::string host_path_of(const Components& c) {
  if (c.empty()) return root_prefix.empty() ? "/" : root_prefix;
  std::string p = root_prefix;
  for (const std::string& name : c) p += "/" + name;
  return p;
}

// The host's spelling of `name` inside directory `dir`: the name itself when it exists,
// else the first entry equal to it ignoring case, else the name as given.
std::string host_name(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = (dir == "/" ? "" : dir) + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) return name;
  std::string found = name;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, name.c_str()) == 0) {
        found = e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

// The components of a DOS path, with host spellings.
uint16_t resolve_components(const char* dos_path, Components* out) {
  const char* p = dos_path;
  if (p[0] != '\0' && p[1] == ':') {
    if (p[0] != 'C' && p[0] != 'c') return kDosErrPathNotFound;
    p += 2;
  } else if (p[0] == '\0') {
    return kDosErrPathNotFound;
  }
  Components c = is_separator(*p) ? Components{} : cwd;
  while (*p) {
    while (is_separator(*p)) ++p;
    const char* end = p;
    while (*end && !is_separator(*end)) ++end;
    std::string name(p, end);
    p = end;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (c.empty()) return kDosErrPathNotFound;
      c.pop_back();
      continue;
    }
    c.push_back(host_name(host_path_of(c), name));
  }
  *out = std::move(c);
  return 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string dos_relative_cwd() {
  std::string s;
  for (size_t i = 0; i < cwd.size(); ++i) {
    if (i) s += '\\';
    s += cwd[i];
  }
  return s;
}

}  // namespace

bool dos_set_root(const char* host_dir) {
  char real[PATH_MAX];
  if (!realpath(host_dir, real) || !is_directory(real)) return false;
  root_prefix = std::strcmp(real, "/") == 0 ? "" : real;
  cwd.clear();
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) && realpath(here, real)) {
    std::string h = real;
    if (root_prefix.empty()) {
      cwd = split_host(h);
    } else if (h.compare(0, root_prefix.size(), root_prefix) == 0 &&
               (h.size() == root_prefix.size() || h[root_prefix.size()] == '/')) {
      cwd = split_host(h.substr(root_prefix.size()));
    }
  }
  return true;
}

bool dos_root_from_env() {
  const char* env = std::getenv("QMCFG_DOS_ROOT");
  if (!env || !*env) return dos_set_root("/");
  if (dos_set_root(env)) return true;
  dos_set_root("/");
  return false;
}

std::string dos_root() {
  return root_prefix.empty() ? "/" : root_prefix;
}

uint16_t dos_resolve(const char* dos_path, std::string* host_path) {
  Components c;
  if (uint16_t err = resolve_components(dos_path, &c)) return err;
  *host_path = host_path_of(c);
  return 0;
}

bool dos_getcwd(char* buf, size_t size) {
  std::string s = "C:\\" + dos_relative_cwd();
  if (s.size() + 1 > size) return false;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return true;
}

uint16_t dos_curdir(uint8_t drive, char* buf64) {
  if (drive != 0 && drive != 3) return kDosErrInvalidDrive;
  std::string s = dos_relative_cwd();
  if (s.size() + 1 > 64) return kDosErrPathNotFound;
  std::memcpy(buf64, s.c_str(), s.size() + 1);
  return 0;
}

uint16_t dos_chdir(const char* dos_path) {
  Components c;
  if (uint16_t err = resolve_components(dos_path, &c)) return err;
  if (!is_directory(host_path_of(c))) return kDosErrPathNotFound;
  cwd = std::move(c);
  return 0;
}
