// Escapes the control characters of outside text before a message repeats it.
#include "pc/printable.h"

#include <cstddef>

namespace {

// The length of the valid UTF-8 sequence at the start of `s` (shortest form, no surrogates,
// at most U+10FFFF), or 0.
std::size_t utf8length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(0);
  std::size_t n;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) low = 0xa0;
    if (c == 0xed) high = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) low = 0x90;
    if (c == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (s.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if ((byte(i) & 0xc0) != 0x80) return 0;
  return n;
}

void escape(std::string_view bytes, std::string* out) {
  static constexpr char hex[] = "0123456789abcdef";
  for (const char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    *out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
  }
}

}  // namespace

std::string printable(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::string_view rest = bytes.substr(i);
    const auto c = static_cast<unsigned char>(rest[0]);
    const std::size_t n = utf8length(rest);
    const bool c1 = n == 2 && c == 0xc2 && static_cast<unsigned char>(rest[1]) <= 0x9f;
    if (n == 0) {  // a byte of no valid sequence
      if (c <= 0x9f)
        escape(rest.substr(0, 1), &out);
      else
        out += rest[0];
      ++i;
    } else if (c < 0x20 || c == 0x7f || c1) {
      escape(rest.substr(0, n), &out);
      i += n;
    } else {
      out.append(rest.substr(0, n));
      i += n;
    }
  }
  return out;
}
