#pragma once
// Glyph styles: seven transforms applied to a glyph bitmap (16 bytes for 8x16, 32 for 16x16)
// before it reaches the screen.
#include <cstdint>

// Seven one-bit flags, bit 0 upward; bit 7 belongs to no flag.
struct HANSTYLE {
  uint8_t dim : 1;
  uint8_t mesh : 1;
  uint8_t inverse : 1;
  uint8_t outline : 1;
  uint8_t shadow : 1;
  uint8_t bold : 1;
  uint8_t underline : 1;
  uint8_t : 1;
};
static_assert(sizeof(HANSTYLE) == 1);

// The flag masks, as the record's byte holds them.
enum : uint8_t {
  STYLE_DIM = 0x01,
  STYLE_MESH = 0x02,
  STYLE_INVERSE = 0x04,
  STYLE_OUTLINE = 0x08,
  STYLE_SHADOW = 0x10,
  STYLE_BOLD = 0x20,
  STYLE_UNDERLINE = 0x40,
};

// The record as its byte, and a record from a byte (bit 7 ignored).
uint8_t hanstylebyte(HANSTYLE style);
HANSTYLE hanstylefrombyte(uint8_t bits);

extern HANSTYLE hanstyle;     // two-byte glyphs; initially empty
extern HANSTYLE engstyle;     // single-byte glyphs; initially empty
extern HANSTYLE cursorstyle;  // added by the line editor under its cursor; initially inverse

void hanresethanstyle();
void hanresetengstyle();
void hanresetcursorstyle();

// Runs the transforms of the set flags in the order dim, underline, outline, shadow, bold,
// mesh, inverse. n is 16 or 32.
void hanapplystyle(HANSTYLE style, uint8_t* buffer, int n);

void styledim(uint8_t* buffer, int n);
void stylemesh(uint8_t* buffer, int n);
void styleinverse(uint8_t* buffer, int n);
void styleoutline(uint8_t* buffer, int n);
void styleshadow(uint8_t* buffer, int n);
void stylebold(uint8_t* buffer, int n);
void styleunderline(uint8_t* buffer, int n);
