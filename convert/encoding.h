#pragma once
// Which code a source's text is written in. Johab's Korean bytes are practically never
// valid UTF-8, so a text that is valid UTF-8 throughout and holds Hangul written in it is
// UTF-8, and so is a text that begins with a UTF-8 byte-order mark; any other is Johab.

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

// Whether a Hangul syllable or jamo written in UTF-8 comes before anything that is no
// UTF-8. Whether the rest is UTF-8 too is then seen when the text is converted.
bool hangulahead(std::string_view text);
