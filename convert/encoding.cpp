#include "convert/encoding.h"

#include <cstdint>
#include <cstring>

#include "johab/fields.h"

bool hangulahead(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Most of a BASIC text is ASCII: pass it eight bytes at a time.
    if (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080u) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const char32_t c = johab::decodeutf8(text, i);
    if (c == johab::badutf8) return false;
    if (ishangul(c)) return true;
  }
  return false;
}
