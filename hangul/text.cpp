// The text engine: a string walked character by character, each glyph drawn and the pen moved.
#include "hangul/text.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/egavga.h"
#include "hangul/font.h"
#include "hangul/hercules.h"
#include "hangul/johab.h"
#include "hangul/style.h"
#include "hangul/vgaregs.h"

// Draws strings of mixed one-byte and two-byte characters into text cells. The printers lead to
// hanouttextxy, which decodes the bytes, moves the pen and calls hanputhanchar or hanputengchar;
// these compose or fetch a glyph, style it and pass it to putglyph, which picks the adapter's
// routine. hantextpos carries the end of one string to the start of the next. Composed and styled
// glyphs pass through shared buffers, so each must be drawn before the next is prepared.
HanTextPos hantextpos = {0, 0};

namespace {

constexpr int engglyphbytes = 16;
constexpr int16_t tabwidth = 8;

// The engine's own copy of the glyph slot of the adapter table, indexed by hanadapter.
constexpr std::array<PutGlyphFn, 2> textputglyph = {egavga_putglyph, herc_putglyph};

uint8_t hanglyph[glyphbytes];
uint8_t engglyph[engglyphbytes];
constexpr uint8_t blankengglyph[engglyphbytes] = {};

bool hercules() {
  return hanadapter == ADAPTER_HERCULES;
}

void putglyph(int16_t column, int16_t row, const uint8_t* glyph, int16_t count) {
  textputglyph[adapterindex()](column, row, glyph, count, fgcolor);
}

void drawhanglyph(int16_t column, int16_t row) {
  hanapplystyle(hanstyle, hanglyph, glyphbytes);
  putglyph(column, row, hanglyph, glyphbytes);
}

// A first byte with no second byte before the terminating zero: a blank two-cell character.
void putlonefirstbyte(int16_t column, int16_t row) {
  std::memset(hanglyph, 0, glyphbytes);
  drawhanglyph(column, row);
}

int16_t plus(int16_t a, int b) {
  return static_cast<int16_t>(a + b);
}

// Formats into buffer; a cut never leaves half of a two-byte character at the end.
void formattext(char* buffer, const char* format, va_list args) {
  const int n = std::vsnprintf(buffer, hanprintfbytes, format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return;
  }
  // vsnprintf returns the length the full text needs, so 255 still fits beside the terminating
  // zero and 256 is the first length that was cut.
  if (n < hanprintfbytes) return;
  // A second byte may be 80h or more as well, so the last byte alone cannot tell where a pair
  // starts; the walk from the beginning can. With nothing but pairs, i goes from 254 to 256 and
  // the first byte at 254 becomes the zero; with one letter before them, i stops at 255 and
  // nothing is dropped.
  int i = 0;
  while (i < hanprintfbytes - 1) i += static_cast<uint8_t>(buffer[i]) >= 0x80 ? 2 : 1;
  if (i > hanprintfbytes - 1) buffer[hanprintfbytes - 2] = '\0';
}

}  // namespace

void hanouttextxy(int16_t column, int16_t row, const char* text) {
  const int16_t width = hancols;
  const bool planar = !hercules();
  if (planar) gcwrite(GC_FUNCTION, hanfunctionvalue(writemode));
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  for (;;) {
    const uint8_t c = *p++;
    // Testing this before the zero makes a full row end on the next one: 80 letters from column 0
    // leave the pen at 80, and the pass that reads the zero moves it to column 0 of the next row.
    if (column >= width) {
      column = 0;
      row = plus(row, 1);
    }
    if (c == 0) break;
    if (c == '\t') {
      // From column 5 the step is 3, from column 8 a full 8; at 78 it is 2, and the resulting 80
      // wraps on the next pass. The skipped cells are not drawn.
      column = plus(column, tabwidth - column % tabwidth);
    } else if (c == '\n') {
      column = 0;
      row = plus(row, 1);
    } else if (c >= 0x80) {
      // The zero is left for the next pass, which runs the wrap test before it and ends.
      if (*p == 0)
        putlonefirstbyte(column, row);
      else
        hanputhanchar(column, row, c, *p++);
      column = plus(column, 2);
    } else {
      hanputengchar(c, column, row);
      column = plus(column, 1);
    }
  }
  hantextpos = {column, row};
  if (planar) gcwrite(GC_FUNCTION, 0);
}

void hanouttext(const char* text) {
  hanouttextxy(hantextpos.column, hantextpos.row, text);
}

void hanmoveto(int16_t column, int16_t row) {
  hantextpos = {column, row};
}

void hanprintxy(int16_t column, int16_t row, const char* text, int16_t foreground,
                int16_t background) {
  const int16_t mode = hangetwritemode(), bk = hangetbkcolor(), fg = hangetcolor();
  hansetbkcolor(background);
  hansetcolor(foreground);
  hansetwritemode(WRITE_OPAQUE);
  hanouttextxy(column, row, text);
  hansetbkcolor(bk);
  hansetcolor(fg);
  hansetwritemode(mode);
}

void hanprinthere(const char* text, int16_t foreground, int16_t background) {
  hanprintxy(hantextpos.column, hantextpos.row, text, foreground, background);
}

void hanprintlines(int16_t column, int16_t row, const char* const* lines, int16_t count) {
  for (int16_t i = 0; i < count; ++i) hanouttextxy(column, plus(row, i), lines[i]);
}

void hanprintf(int16_t column, int16_t row, const char* format, ...) {
  char buffer[hanprintfbytes];
  va_list args;
  va_start(args, format);
  formattext(buffer, format, args);
  va_end(args);
  hanouttextxy(column, row, buffer);
}

void hanprintfhere(const char* format, ...) {
  char buffer[hanprintfbytes];
  va_list args;
  va_start(args, format);
  formattext(buffer, format, args);
  va_end(args);
  hanouttext(buffer);
}

void hanputhanchar(int16_t column, int16_t row, uint8_t first, uint8_t second) {
  hancomposeglyph(first, second, hanglyph);
  drawhanglyph(column, row);
}

void hanputengchar(uint8_t code, int16_t column, int16_t row) {
  const uint8_t* glyph = engfont ? engfont->glyphs + engglyphbytes * code : blankengglyph;
  // Styling changes the bytes in place, so it works on a copy and the installed font stays as it
  // was.
  if (hanstylebyte(engstyle) != 0) {
    std::memcpy(engglyph, glyph, engglyphbytes);
    hanapplystyle(engstyle, engglyph, engglyphbytes);
    glyph = engglyph;
  }
  putglyph(column, row, glyph, engglyphbytes);
}
