#pragma once
// Installed fonts and the composition of a two-byte character's 16x16 glyph from the
// component glyphs of the Korean font (or from the library's symbol row).
#include <cstdint>

// A Korean component font: three areas of consecutive banks, drawn for one family (kind 0..3)
// of bank-selection tables. The library keeps a pointer to it, not a copy.
struct HANFONT {
  const uint8_t* initials;  // bank 0 of the initial consonants, 640 bytes per bank
  const uint8_t* medials;   // bank 0 of the medial vowels, 704 bytes per bank
  const uint8_t* finals;    // bank 0 of the final consonants, 896 bytes per bank
  int16_t kind;
};

// An English font: 256 glyphs of 8x16, 16 bytes each; code c at glyphs + 16 * c.
struct ENGFONT {
  const uint8_t* glyphs;
};

// The installed fonts; null until the first hansetfont / hansetengfont.
extern const HANFONT* hanfont;
extern const ENGFONT* engfont;

void hansetfont(const HANFONT* font);
void hansetengfont(const ENGFONT* font);

// Fills out (32 bytes) with the glyph of the two-byte character (first, second): a symbol-row
// glyph for first byte D4h, otherwise the OR of the character's component glyphs, or 32 zero
// bytes when no component is present. Without an installed Korean font a syllable is blank.
void hancomposeglyph(uint8_t first, uint8_t second, uint8_t* out);
