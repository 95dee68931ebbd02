// A message from a (translated) printf format and its arguments, as a string: translations
// put the parts of a sentence in their own order, so messages are whole formats, not pieces.
#pragma once

#include <cstdio>
#include <string>

namespace i18n {

template <class... Args>
std::string format(const char* pattern, Args... args) {
  const int n = std::snprintf(nullptr, 0, pattern, args...);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, pattern, args...);
  return out;
}

}  // namespace i18n
