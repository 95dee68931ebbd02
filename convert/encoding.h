#pragma once
// What UTF-8 detection looks for: the byte-order mark, and Hangul (see detect.h).

#include <string_view>

#include "johab/fields.h"

inline constexpr std::string_view UTF8_BOM = "\xef\xbb\xbf";

inline bool startswithbom(std::string_view text) {
  return text.substr(0, UTF8_BOM.size()) == UTF8_BOM;
}

// Hangul syllables and the compatibility jamo, the characters a Korean text cannot do
// without; the old jamo after the modern ones (up to U+318E) count too.
inline constexpr char32_t LAST_OLD_JAMO = 0x318e;
inline bool ishangul(char32_t c) {
  return (c >= johab::firstsyllable && c <= johab::lastsyllable) ||
         (c >= johab::firstjamo && c <= LAST_OLD_JAMO);
}
