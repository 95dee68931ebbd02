// Glyph styles: the transforms applied to a glyph before it is drawn.
#include "hangul/style.h"

#include <cstring>

HANSTYLE hanstyle = {};
HANSTYLE engstyle = {};
HANSTYLE cursorstyle = hanstylefrombyte(STYLE_INVERSE);

// Built by shifts that match the STYLE_ masks, so the result does not depend on how the compiler
// lays out bit fields. Bit 7 is always 0.
uint8_t hanstylebyte(HANSTYLE s) {
  return static_cast<uint8_t>(s.dim | s.mesh << 1 | s.inverse << 2 | s.outline << 3 |
                              s.shadow << 4 | s.bold << 5 | s.underline << 6);
}

HANSTYLE hanstylefrombyte(uint8_t bits) {
  HANSTYLE s = {};
  s.dim = bits & 1;
  s.mesh = bits >> 1 & 1;
  s.inverse = bits >> 2 & 1;
  s.outline = bits >> 3 & 1;
  s.shadow = bits >> 4 & 1;
  s.bold = bits >> 5 & 1;
  s.underline = bits >> 6 & 1;
  return s;
}

void hanresethanstyle() {
  hanstyle = {};
}
void hanresetengstyle() {
  engstyle = {};
}
void hanresetcursorstyle() {
  cursorstyle = hanstylefrombyte(STYLE_INVERSE);
}

namespace {

constexpr int glyphrows = 16;

// The two views of a glyph buffer: 16 rows (a byte each for 8x16; left byte + 256 * right
// byte for 16x16), and n / 2 little-endian words.
struct Rows {
  uint16_t r[glyphrows];
};

Rows readrows(const uint8_t* b, int n) {
  Rows o;
  for (int i = 0; i < glyphrows; ++i)
    o.r[i] = n == 32 ? static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8) : b[i];
  return o;
}

void writerows(const Rows& o, uint8_t* b, int n) {
  for (int i = 0; i < glyphrows; ++i) {
    if (n == 32) {
      b[2 * i] = o.r[i] & 0xff;
      b[2 * i + 1] = o.r[i] >> 8;
    } else {
      b[i] = static_cast<uint8_t>(o.r[i]);
    }
  }
}

// For 8x16 a word joins two rows, the even one in the low byte; for 16x16 it is one row with its
// left half in the low byte.
uint16_t word(const uint8_t* b, int k) {
  return static_cast<uint16_t>(b[2 * k] | b[2 * k + 1] << 8);
}

void setword(uint8_t* b, int k, uint16_t w) {
  b[2 * k] = w & 0xff;
  b[2 * k + 1] = w >> 8;
}

// Rows are one byte of a byte row or each byte of a 16-bit row; the checkerboards fill both.
void andorrows(uint8_t* b, int n, bool orin) {
  const int perrow = n == 32 ? 2 : 1;
  for (int i = 0; i < n; ++i) {
    const uint8_t pattern = (i / perrow) % 2 == 0 ? 0x55 : 0xaa;
    b[i] = orin ? b[i] | pattern : b[i] & pattern;
  }
}

}  // namespace

void styledim(uint8_t* buffer, int n) {
  andorrows(buffer, n, false);
}
void stylemesh(uint8_t* buffer, int n) {
  andorrows(buffer, n, true);
}

void styleinverse(uint8_t* buffer, int n) {
  for (int i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(~buffer[i]);
}

void styleunderline(uint8_t* buffer, int n) {
  buffer[n - 1] = 0xff;
  if (n == 32) buffer[n - 2] = 0xff;
}

void stylebold(uint8_t* buffer, int n) {
  for (int k = 0; k < n / 2; ++k) {
    const uint16_t w = word(buffer, k);
    // The shift crosses from the high byte into the low one: in an 8x16 glyph, 01h in row 1 is bit
    // 8 of the word and lands as 80h in row 0. Bit 0 is shifted out.
    setword(buffer, k, static_cast<uint16_t>(w | w >> 1));
  }
}

void styleoutline(uint8_t* buffer, int n) {
  const Rows o = readrows(buffer, n);
  uint8_t spread[32];
  for (int k = 0; k < n / 2; ++k) {
    const uint16_t w = word(buffer, k);
    // Adds the neighbours on both sides: 10h becomes 38h. The mask keeps bit 0 from moving to bit
    // 1, and the cast drops what leaves at the top.
    setword(spread, k, static_cast<uint16_t>(w | w >> 1 | (w & 0xfffe) << 1));
  }
  Rows b = readrows(spread, n);
  // Each row takes the original pixels of the rows above and below, then XOR cuts out its own,
  // which are certain to be set in b: 38h ^ 10h = 28h. The source is o, not b, so spread pixels
  // are not spread again. Row 15 gets no XOR and keeps its own pixels.
  for (int r = 0; r < glyphrows - 1; ++r) {
    b.r[r + 1] |= o.r[r];
    b.r[r] |= o.r[r + 1];
    b.r[r] ^= o.r[r];
  }
  writerows(b, buffer, n);
}

void styleshadow(uint8_t* buffer, int n) {
  const Rows o = readrows(buffer, n);
  Rows b = o;
  // A pixel moves one down and one right and is then cut out: 10h gives 18h, then 08h, with 10h in
  // the next row. Bit 0 is left out of the XOR and stays set. Row 15 only receives row 14.
  for (int r = 0; r < glyphrows - 1; ++r) {
    b.r[r + 1] |= o.r[r];
    b.r[r] |= o.r[r] >> 1;
    b.r[r] ^= o.r[r] & 0xfffe;
  }
  writerows(b, buffer, n);
}

// The order shows in the result: an underline drawn after dim stays solid, and inverse, being
// last, also flips the underline and the mesh.
void hanapplystyle(HANSTYLE style, uint8_t* buffer, int n) {
  if (style.dim) styledim(buffer, n);
  if (style.underline) styleunderline(buffer, n);
  if (style.outline) styleoutline(buffer, n);
  if (style.shadow) styleshadow(buffer, n);
  if (style.bold) stylebold(buffer, n);
  if (style.mesh) stylemesh(buffer, n);
  if (style.inverse) styleinverse(buffer, n);
}
