// Copying extended attributes from one file to another, one by one.
#include "convert/xattrs.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace {

// The names of a file's attributes, each ending in a zero byte; empty when it has none or
// the system cannot list them. `list` asks for them into a buffer of the given size.
template <typename List>
std::vector<char> names(List list) {
  std::vector<char> buffer;
  for (int tries = 0; tries < 4; ++tries) {
    const ssize_t size = list(nullptr, 0);
    if (size <= 0) return {};
    buffer.resize(static_cast<std::size_t>(size));
    const ssize_t got = list(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return buffer;
    }
    if (errno != ERANGE) return {};  // ERANGE: the list grew in between
  }
  return {};
}

bool value(const std::string& path, const char* name, std::vector<char>* out) {
  for (int tries = 0; tries < 4; ++tries) {
    const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    out->resize(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(path.c_str(), name, out->data(), out->size());
    if (got >= 0) {
      out->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

bool listed(const std::vector<char>& list, std::string_view name) {
  for (std::size_t at = 0; at < list.size();) {
    const std::string_view entry(list.data() + at);
    if (entry == name) return true;
    at += entry.size() + 1;
  }
  return false;
}

}  // namespace

void copyextendedattributes(const std::string& from, int to) {
  const int saved = errno;
  const std::vector<char> wanted =
      names([&](char* buffer, std::size_t size) { return ::listxattr(from.c_str(), buffer, size); });
  const std::vector<char> present =
      names([&](char* buffer, std::size_t size) { return ::flistxattr(to, buffer, size); });
  for (std::size_t at = 0; at < present.size();) {
    const char* name = present.data() + at;
    if (!listed(wanted, name)) ::fremovexattr(to, name);
    at += std::string_view(name).size() + 1;
  }
  std::vector<char> bytes;
  for (std::size_t at = 0; at < wanted.size();) {
    const char* name = wanted.data() + at;
    if (value(from, name, &bytes)) ::fsetxattr(to, name, bytes.data(), bytes.size(), 0);
    at += std::string_view(name).size() + 1;
  }
  errno = saved;
}
