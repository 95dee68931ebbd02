#pragma once
// The text engine: walks a string of single-byte (English) and two-byte (Johab) characters,
// moves the text position for tabs, newlines and the right edge, and hands each glyph,
// styled, to the adapter's glyph operation in fgcolor, bkcolor and writemode.
//
// A string is drawn from a text cell; the position wraps to column 0 of the next row before a
// character that would start at or beyond hancols (a two-byte character starting in the last
// column is drawn there, its right half past the edge). Tab moves to the next multiple of 8,
// newline (10) to column 0 of the next row; every other byte below 80h is a glyph of the
// English font, carriage return included. A first byte of 80h or more takes the next byte as
// its second; when that is the terminating zero, the lone first byte shows as a blank
// two-cell character and the walk ends at the zero.
//
// On EGA/VGA, Data Rotate/Function Select holds writemode's function only while a string is
// drawn and replace (0) before and after, which the fills and frames rely on.
#include <cstdint>

struct HanTextPos {
  int16_t column, row;
};
// Where the last string output ended; where hanouttext and the "here" printers begin.
extern HanTextPos hantextpos;

void hanouttextxy(int16_t column, int16_t row, const char* text);
void hanouttext(const char* text);
void hanmoveto(int16_t column, int16_t row);

// Draws opaque in the given colours, then puts fgcolor, bkcolor and writemode back.
void hanprintxy(int16_t column, int16_t row, const char* text, int16_t foreground,
                int16_t background);
void hanprinthere(const char* text, int16_t foreground, int16_t background);

// Draws lines[i] at (column, row + i) for i = 0 .. count - 1; nothing for count <= 0.
void hanprintlines(int16_t column, int16_t row, const char* const* lines, int16_t count);

// Formats into a buffer of 256 bytes, then draws it. Longer output is cut after 255 bytes.
inline constexpr int hanprintfbytes = 256;
void hanprintf(int16_t column, int16_t row, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void hanprintfhere(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One two-byte character at (column, row): composed, styled with hanstyle, drawn in fgcolor.
void hanputhanchar(int16_t column, int16_t row, uint8_t first, uint8_t second);
// One single-byte character: the English font's glyph, styled with engstyle when it has a
// flag set. Without an installed English font the glyph is blank.
void hanputengchar(uint8_t code, int16_t column, int16_t row);
