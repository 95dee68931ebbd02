// Escapes the control characters of outside text before a message repeats it.
#include "i18n/printable.h"

#include <cstddef>

#include "johab/fields.h"

namespace {

bool iscontrol(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f);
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
    const std::size_t start = i;
    const char32_t c = johab::decodeutf8(bytes, i);
    if (c == johab::badutf8) {
      // A byte of no valid sequence stands for itself: 80h-9Fh are C1 to a terminal that reads
      // bytes as ISO 8859. The next byte may begin a sequence of its own.
      i = start + 1;
      if (static_cast<unsigned char>(bytes[start]) <= 0x9f)
        escape(bytes.substr(start, 1), &out);
      else
        out += bytes[start];
      continue;
    }
    const std::string_view character = bytes.substr(start, i - start);
    if (iscontrol(c))
      escape(character, &out);
    else
      out.append(character);
  }
  return out;
}
