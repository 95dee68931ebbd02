// Drive C: over a host directory: DOS paths resolved to host paths, and the current directory.
#include "pc/dos/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "johab/fields.h"
#include "johab/transcode.h"
#include "pc/dos/composejamo.h"
#include "pc/dos/errors.h"

namespace {

using Components = std::vector<std::string>;

std::string root_prefix;  // "" for the host root, else "/a/b"
Components cwd;           // host (UTF-8) names
HostCwd host_cwd_place = HostCwd::inside;
std::string host_cwd_path;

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

// The host's spelling of `name` inside directory `dir`: the name itself when it exists, else
// the first entry equal to it ignoring case, else the first whose Hangul, stored decomposed,
// composes to it (ignoring case too: the way back from the DOS form of such a name), else the
// name as given.
std::string host_name(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = (dir == "/" ? "" : dir) + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) return name;
  std::string found = name, composed;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, name.c_str()) == 0) {
        found = e->d_name;
        composed.clear();
        break;
      }
      if (composed.empty() && strcasecmp(composejamo(e->d_name).c_str(), name.c_str()) == 0)
        composed = e->d_name;
    }
    closedir(d);
  }
  return composed.empty() ? found : composed;
}

// The end of the DOS name starting at p. A Johab character's second byte may be 5Ch, so the
// name is walked a character at a time and only a single-byte separator ends it.
const char* name_end(const char* p) {
  const std::string_view s(p);
  size_t i = 0;
  while (i < s.size() && !is_separator(s[i])) i += johab::charwidth(s, i);
  return p + i;
}

// The components of a DOS path, with host spellings. A DOS name is Johab; the host knows it by
// its UTF-8 form, and a name that has none cannot exist there.
uint16_t resolve_components(const char* dos_path, Components* out) {
  const char* p = dos_path;
  if (p[0] != '\0' && !johab::isleadbyte(p[0]) && p[1] == ':') {
    if (p[0] != 'C' && p[0] != 'c') return kDosErrPathNotFound;
    p += 2;
  } else if (p[0] == '\0') {
    return kDosErrPathNotFound;
  }
  Components c = is_separator(*p) ? Components{} : cwd;
  while (*p) {
    while (is_separator(*p)) ++p;
    const char* end = name_end(p);
    std::string name;
    if (!johab::toutf8(std::string_view(p, static_cast<size_t>(end - p)), name))
      return kDosErrPathNotFound;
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

// A byte no DOS name holds: a backslash, which DOS would read as a separator, or a control
// byte (Tab, line feed, DEL), which would move the text engine's pen or show as a glyph of its
// own wherever the name is shown.
bool has_no_dos_byte(const std::string& name) {
  for (const char c : name)
    if (c == '\\' || (c >= 0 && c < 32) || c == 0x7f) return true;
  return false;
}

// The current directory in DOS form, Johab, without drive and leading backslash. False when a
// name has no DOS form: not UTF-8, a character Johab lacks, or a byte no DOS name holds.
bool dos_relative_cwd(std::string* out) {
  std::string s, name;
  for (size_t i = 0; i < cwd.size(); ++i) {
    if (has_no_dos_byte(cwd[i]) || !johab::fromutf8(composejamo(cwd[i]), name)) return false;
    if (i) s += '\\';
    s += name;
  }
  *out = std::move(s);
  return true;
}

// The working directory's path for a message: the kernel still names a deleted one.
std::string host_working_directory(bool* exists) {
  char here[PATH_MAX];
  *exists = getcwd(here, sizeof here) != nullptr;
  if (*exists) return here;
  const ssize_t n = readlink("/proc/self/cwd", here, sizeof here - 1);
  if (n > 0) return std::string(here, static_cast<size_t>(n));
  const char* pwd = std::getenv("PWD");
  return pwd ? pwd : "(unknown)";
}

bool is_inside_root(const std::string& h) {
  return root_prefix.empty() || (h.compare(0, root_prefix.size(), root_prefix) == 0 &&
                                 (h.size() == root_prefix.size() || h[root_prefix.size()] == '/'));
}

}  // namespace

bool dos_set_root(const char* host_dir) {
  char real[PATH_MAX];
  if (!realpath(host_dir, real) || !is_directory(real)) return false;
  root_prefix = std::strcmp(real, "/") == 0 ? "" : real;
  cwd.clear();
  bool exists = false;
  host_cwd_path = host_working_directory(&exists);
  host_cwd_place = HostCwd::missing;
  if (exists && realpath(host_cwd_path.c_str(), real)) {
    const std::string h = real;
    host_cwd_place = is_inside_root(h) ? HostCwd::inside : HostCwd::outside;
    if (host_cwd_place == HostCwd::inside) cwd = split_host(h.substr(root_prefix.size()));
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

HostCwd dos_host_cwd() {
  return host_cwd_place;
}

const std::string& dos_host_cwd_path() {
  return host_cwd_path;
}

bool dos_getcwd(char* buf, size_t size) {
  std::string s;
  if (!dos_relative_cwd(&s)) return false;
  s.insert(0, "C:\\");
  if (s.size() + 1 > size) return false;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return true;
}

uint16_t dos_curdir(uint8_t drive, char* buf64) {
  if (drive != 0 && drive != 3) return kDosErrInvalidDrive;
  std::string s;
  if (!dos_relative_cwd(&s) || s.size() + 1 > 64) return kDosErrPathNotFound;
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
