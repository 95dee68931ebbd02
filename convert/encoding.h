#pragma once
// Which code a source's text is written in. Johab's Korean bytes are practically never
// valid UTF-8, so a text that is valid UTF-8 and holds Hangul written in it is UTF-8.

#include <string_view>

#include "convert/settings.h"

inline constexpr std::string_view UTF8_BOM = "\xef\xbb\xbf";

inline bool startswithbom(std::string_view text) {
  return text.substr(0, UTF8_BOM.size()) == UTF8_BOM;
}

// Hangul syllables and the compatibility jamo, the characters a Korean text cannot do
// without.
inline bool ishangul(char32_t c) {
  return (c >= 0xac00 && c <= 0xd7a3) || (c >= 0x3131 && c <= 0x318e);
}

// ENCODING_UTF8 for a text that begins with a byte-order mark, or that is valid UTF-8
// throughout and holds at least one Hangul syllable or jamo; ENCODING_JOHAB for any other.
TextEncoding detectencoding(std::string_view text);
