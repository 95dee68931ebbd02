// The built-in font data: the layout of the Korean component font, and glyphs whose shape
// follows from what the character is (blocks, box-drawing pieces), in the English font and in
// the library's symbol row.
#include "config/fonts/fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "config/program.h"
#include "hangul/font.h"
#include "johab/literal.h"
#include "hangul/symbolglyphs.h"

namespace {

// Checks the built-in glyph tables, pixel by pixel where the shape can be worked out from the
// character. The Korean block is walked as three areas made of banks of 32-byte slots, then
// composed into whole glyphs by the display library and collected in sets to find twins. The
// English glyphs (16 bytes, 8 pixels wide) and the symbol row (32 bytes, 16 pixels wide, from code
// 0x80) go through the same pixel reader, so one table of blocks and one of frame pieces serve
// both.
constexpr int glyphbytes16 = 32;

// A run of the Korean font block: banks * slots glyphs of 32 bytes from a byte offset. The
// initials, for example, take 8 * 20 * 32 = 5120 bytes.
struct Area {
  const char* name;
  std::size_t offset;
  int banks;
  int slots;
};
// Listed in the order they lie in the block; the layout test adds up the sizes in this order.
constexpr Area areas[] = {
    {"initial", korean_font_initials, 8, 20},
    {"medial", korean_font_medials, 4, 22},
    {"final", korean_font_finals, 4, 28},
};

bool blank(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

TEST(KoreanFontData, AreasFollowEachOtherAndFillTheBlock) {
  // Where the next area must begin: 0, then 5120 after the initials, 7936 after the medials and
  // 11520 after the finals. A gap, an overlap or spare bytes at the end make a comparison fail.
  std::size_t end = 0;
  for (const Area& a : areas) {
    EXPECT_EQ(a.offset, end) << a.name;
    end = a.offset + static_cast<std::size_t>(a.banks * a.slots * glyphbytes16);
  }
  EXPECT_EQ(end, sizeof korean_font_data);
}

TEST(KoreanFontData, OnlyTheFirstSlotZeroHoldsTheIdentification) {
  const char id[] = "QM Korean 16x16 font, kind 0";
  // sizeof counts the terminating NUL, so one is taken off: 28 characters are compared, and the
  // last 4 bytes of the 32-byte slot must be zero.
  EXPECT_EQ(0, std::memcmp(korean_font_data, id, sizeof id - 1));
  EXPECT_TRUE(blank(korean_font_data + sizeof id - 1, glyphbytes16 - (sizeof id - 1)));
  for (const Area& a : areas) {
    for (int b = 0; b < a.banks; ++b) {
      const uint8_t* bank = korean_font_data + a.offset + b * a.slots * glyphbytes16;
      // The first bank of the initials opens with the identification checked above, so it is left
      // out here.
      if (a.offset != 0 || b != 0) {
        EXPECT_TRUE(blank(bank, glyphbytes16)) << a.name << b;
      }
      for (int s = 1; s < a.slots; ++s)
        EXPECT_FALSE(blank(bank + s * glyphbytes16, glyphbytes16)) << a.name << b << ' ' << s;
    }
  }
}

// Selects the built-in Korean font for one test and then restores the previous one, because the
// library keeps a single current font that later tests would inherit.
class KoreanFontDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = hanfont;
    hansetfont(&defaulthanfont);
  }
  void TearDown() override { hansetfont(saved); }
  static std::string glyph(uint16_t code) {
    uint8_t out[glyphbytes16];
    hancomposeglyph(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), out);
    // The explicit length keeps zero bytes, which would end the string early if it were read as a
    // C string.
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
  }
  const HANFONT* saved = nullptr;
};

// Two syllables drawn alike would be misread for each other.
TEST_F(KoreanFontDrawing, EverySyllableHasAGlyphOfItsOwn) {
  std::set<std::string> seen;
  for (char32_t c = johab::firstsyllable; c <= johab::lastsyllable; ++c) {
    const std::string g = glyph(johab::codeof(c));
    ASSERT_FALSE(blank(reinterpret_cast<const uint8_t*>(g.data()), glyphbytes16)) << int(c);
    // insert gives false in second when an equal glyph is already in the set.
    ASSERT_TRUE(seen.insert(g).second) << "U+" << std::hex << int(c) << " repeats a glyph";
  }
}

TEST_F(KoreanFontDrawing, LoneJamoAreDistinctAndDrawn) {
  std::set<std::string> seen;
  for (char32_t c = johab::firstjamo; c <= johab::lastjamo; ++c) {
    // The checks below are EXPECT, not ASSERT, so one run reports each jamo that fails.
    const std::string g = glyph(johab::codeof(c));
    EXPECT_FALSE(blank(reinterpret_cast<const uint8_t*>(g.data()), glyphbytes16)) << int(c);
    EXPECT_TRUE(seen.insert(g).second) << "U+" << std::hex << int(c);
  }
}

// Pixel (x, y) of an 8x16 or 16x16 glyph, bit 7 of each byte leftmost.
bool pixel(const uint8_t* g, int width, int x, int y) {
  const int rowbytes = width / 8;
  // For width 16, pixel (10, 3) is in byte 3 * 2 + 1 = 7, shifted right by 7 - 2 = 5 before the
  // lowest bit is taken.
  return g[y * rowbytes + x / 8] >> (7 - x % 8) & 1;
}

// The ranges are half open: x1 and y1 are the first column and row outside the filled part.
struct Block {
  uint8_t code;        // code page 437
  int x0, x1, y0, y1;  // the filled part, in eighths of the width and sixteenths of the height
};
constexpr Block blocks[] = {
    {0xdb, 0, 8, 0, 16},  // full block
    {0xdc, 0, 8, 8, 16},  // lower half
    {0xdd, 0, 4, 0, 16},  // left half
    {0xde, 4, 8, 0, 16},  // right half
    {0xdf, 0, 8, 0, 8},   // upper half
};

void expectblock(const uint8_t* g, int width, const Block& b) {
  // Columns scale with the width, so the right half, 4 to 8, covers pixels 8 to 15 of a 16-pixel
  // glyph. Rows need no scaling, since both kinds of glyph are 16 high.
  const int scale = width / 8;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= b.x0 * scale && x < b.x1 * scale && y >= b.y0 && y < b.y1;
      ASSERT_EQ(pixel(g, width, x, y), inside) << std::hex << int(b.code) << ' ' << x << ',' << y;
    }
}

TEST(EnglishFontData, BlockElementsFillTheirPartOfTheCell) {
  for (const Block& b : blocks) expectblock(english_font_data + 16 * b.code, 8, b);
}

TEST(SymbolRowData, BlockElementsFillTheirPartOfTwoCells) {
  // The row begins at code 0x80, so the full block 0xdb is glyph 0x5b, at byte 91 * 32 = 2912.
  for (const Block& b : blocks) expectblock(symbolglyphs + 32 * (b.code - 0x80), 16, b);
}

TEST(EnglishFontData, NulSpaceAndNoBreakSpaceAreBlankAndTheRestDrawn) {
  for (int c = 0; c < 256; ++c) {
    const bool isblank = c == 0 || c == 0x20 || c == 0xff;
    EXPECT_EQ(blank(english_font_data + 16 * c, 16), isblank) << std::hex << c;
  }
}

TEST(SymbolRowData, OnlyTheFirstAndTheNoBreakSpaceAreBlank) {
  for (int s = 0x80; s <= 0xff; ++s) {
    const bool isblank = s == 0x80 || s == 0xff;
    EXPECT_EQ(blank(symbolglyphs + 32 * (s - 0x80), 32), isblank) << std::hex << s;
  }
}

// Box-drawing pieces by the arms they have; pieces of one line style must meet at the cell
// edges in the same rows and columns, so frames join up.
enum Arm { up = 1, down = 2, left = 4, right = 8 };
// arms is a sum of Arm bits, and doubled chooses the straight pieces this one is compared with.
struct Piece {
  uint8_t code;
  int arms;
  bool doubled;
};
constexpr Piece pieces[] = {
    {0xb3, up | down, false},
    {0xc4, left | right, false},
    {0xda, down | right, false},
    {0xbf, down | left, false},
    {0xc0, up | right, false},
    {0xd9, up | left, false},
    {0xc3, up | down | right, false},
    {0xb4, up | down | left, false},
    {0xc2, down | left | right, false},
    {0xc1, up | left | right, false},
    {0xc5, up | down | left | right, false},
    {0xba, up | down, true},
    {0xcd, left | right, true},
    {0xc9, down | right, true},
    {0xbb, down | left, true},
    {0xc8, up | right, true},
    {0xbc, up | left, true},
    {0xcc, up | down | right, true},
    {0xb9, up | down | left, true},
    {0xcb, down | left | right, true},
    {0xca, up | left | right, true},
    {0xce, up | down | left | right, true},
};

struct Edges {
  uint32_t top = 0, bottom = 0, leftside = 0, rightside = 0;  // set pixels along each edge
};

Edges edges(const uint8_t* g, int width) {
  Edges e;
  for (int x = 0; x < width; ++x) {
    // Bit x stands for column x; in the side masks below, bit y stands for row y.
    e.top |= uint32_t{pixel(g, width, x, 0)} << x;
    e.bottom |= uint32_t{pixel(g, width, x, 15)} << x;
  }
  for (int y = 0; y < 16; ++y) {
    e.leftside |= uint32_t{pixel(g, width, 0, y)} << y;
    e.rightside |= uint32_t{pixel(g, width, width - 1, y)} << y;
  }
  return e;
}

// Takes the straight pieces of each line style as the pattern and compares the pieces of that
// style with them, edge by edge. stride is the number of bytes per glyph, base the code of the
// table's first glyph.
void expectpiecesjoin(const uint8_t* glyphs, int stride, int width, int base) {
  for (bool doubled : {false, true}) {
    const Piece* vertical = nullptr;
    const Piece* horizontal = nullptr;
    for (const Piece& p : pieces) {
      if (p.doubled != doubled) continue;
      // The whole arms value is compared, so tees and crosses don't match. Both pointers are
      // dereferenced below, so the table must keep a vertical and a horizontal piece for each
      // style.
      if (p.arms == (up | down)) vertical = &p;
      if (p.arms == (left | right)) horizontal = &p;
    }
    const Edges v = edges(glyphs + stride * (vertical->code - base), width);
    const Edges h = edges(glyphs + stride * (horizontal->code - base), width);
    for (const Piece& p : pieces) {
      if (p.doubled != doubled) continue;
      const Edges e = edges(glyphs + stride * (p.code - base), width);
      // An edge with an arm must match the straight piece, and one without must be empty. For 0xda
      // (down and right), top and left are 0, bottom is that of the vertical and right that of the
      // horizontal.
      EXPECT_EQ(e.top, p.arms & up ? v.top : 0u) << std::hex << int(p.code);
      EXPECT_EQ(e.bottom, p.arms & down ? v.bottom : 0u) << std::hex << int(p.code);
      EXPECT_EQ(e.leftside, p.arms & left ? h.leftside : 0u) << std::hex << int(p.code);
      EXPECT_EQ(e.rightside, p.arms & right ? h.rightside : 0u) << std::hex << int(p.code);
    }
    // The pattern must also join with itself and must not be empty, or a set of blank glyphs would
    // pass.
    EXPECT_EQ(v.top, v.bottom);
    EXPECT_EQ(h.leftside, h.rightside);
    EXPECT_NE(v.top, 0u);
    EXPECT_NE(h.leftside, 0u);
  }
}

TEST(EnglishFontData, BoxDrawingPiecesJoinUp) {
  expectpiecesjoin(english_font_data, 16, 8, 0);
}

TEST(SymbolRowData, BoxDrawingPiecesJoinUpAndMeetTheEnglishOnesInTheSameRows) {
  expectpiecesjoin(symbolglyphs, 32, 16, 0x80);
  // Only the side edges are compared: both fonts have 16 rows, but their top and bottom masks
  // cover different numbers of columns.
  for (const Piece& p : pieces) {
    const Edges wide = edges(symbolglyphs + 32 * (p.code - 0x80), 16);
    const Edges narrow = edges(english_font_data + 16 * p.code, 8);
    EXPECT_EQ(wide.leftside, narrow.leftside) << std::hex << int(p.code);
    EXPECT_EQ(wide.rightside, narrow.rightside) << std::hex << int(p.code);
  }
}

}  // namespace
