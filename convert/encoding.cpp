#include "convert/encoding.h"

#include <cstdint>
#include <cstring>

#include "johab/fields.h"

TextEncoding detectencoding(std::string_view text) {
  if (startswithbom(text)) return ENCODING_UTF8;
  bool hangul = false;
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
    if (c == johab::badutf8) return ENCODING_JOHAB;
    hangul = hangul || ishangul(c);
  }
  return hangul ? ENCODING_UTF8 : ENCODING_JOHAB;
}
