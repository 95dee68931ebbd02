#pragma once
// Frames, shadows and rules of 8x16 line glyphs around and across text cells. The fills
// (hanbar in text cells, hanbarrows in pixel rows) are the adapter table's, in display.h.
#include <cstdint>

#include "hangul/display.h"

inline constexpr int boxstyles = 6;  // glyph sets 0..5
inline constexpr int boxglyphbytes = 16;

// The order of the eight glyphs of a set.
enum : int {
  BOX_TOPLEFT,
  BOX_TOPRIGHT,
  BOX_BOTTOMLEFT,
  BOX_BOTTOMRIGHT,
  BOX_TOP,
  BOX_BOTTOM,
  BOX_LEFT,
  BOX_RIGHT,
};

// Sets 0-3 and 5 are frames: a thin line, a two-pixel line, a double line, a double
// two-pixel line, solid blocks. Set 4 holds the shade that the style 4 shadow draws, the shade
// of the upper half, the three rule glyphs and three empty glyphs.
extern const uint8_t boxglyphs[boxstyles][8][boxglyphbytes];

inline constexpr int BOX_SHADE = 0;  // in set 4
inline constexpr int shadowstyle = 4;

// The three rules of hanrule (types 0, 1, 2): glyphs 2-4 of set 4.
inline constexpr int ruletypes = 3;
extern const uint8_t (*const ruleglyphs)[boxglyphbytes];

// Styles 0-3 and 5 frame the cell rectangle with their glyph set; 4 shades the column x2 from
// y1 + 1 to y2 - 1 and the row y2 from x1 + 1 to x2; -4 fills the same column and the upper
// half of that row solidly. Other styles draw nothing. On EGA/VGA only the glyphs' pixels are
// drawn; on Hercules a frame replaces its cells and the shade is ORed in. writemode is left
// as it was.
void hanbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t style, int16_t colour);

// Rule glyph `type` in every cell from x1 to x2 of the row; other types draw nothing. On
// Hercules colour 0 replaces each cell with the inverted rule. writemode is left as it was.
void hanrule(int16_t x1, int16_t x2, int16_t row, int16_t type, int16_t colour);
