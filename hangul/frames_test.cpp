// Frames, shadows and rules on both cards.
#include "hangul/frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hangul/testing/textscreen.h"

namespace {

using textscreen::Cell;

// Draws frames, shadows and rules on a modelled VGA or Hercules card and reads the screen back. A
// test starts an adapter, calls hanbox or hanrule, and then checks either the list of non-blank
// cells and their glyphs or single pixels. litcells and cellsof both walk row by row, left to
// right, so their lists can be compared directly. Picture takes a copy of part of the planar page
// and counts connected regions in it, which shows whether lines close and meet.
class Frames : public textscreen::TextTest {
 protected:
  static void startadapter(bool hercules) {
    if (hercules)
      starthercules();
    else
      startvga();
  }
  // A cell's glyph as drawn in colour 15 on a cleared screen.
  static Cell drawn(int16_t column, int16_t row) {
    // Reading one plane is enough because colour 15 has every plane bit set. A test that draws in
    // another colour cannot rely on this and reads whole pixels with vgapixel instead.
    return hanadapter == ADAPTER_HERCULES ? textscreen::herccell(column, row)
                                          : textscreen::planecell(0, column, row);
  }
  static Cell glyph(int set, int index) {
    Cell c;
    for (int y = 0; y < 16; ++y) c[y] = boxglyphs[set][index][y];
    return c;
  }
  // Every cell of the screen that is not blank.
  static std::vector<std::pair<int16_t, int16_t>> litcells() {
    std::vector<std::pair<int16_t, int16_t>> cells;
    for (int16_t r = 0; r < hanrows; ++r)
      for (int16_t c = 0; c < hancols; ++c)
        if (drawn(c, r) != Cell{}) cells.push_back({c, r});
    return cells;
  }
};

// Style 4 is left out because it draws a shadow rather than a frame, so the edge and corner checks
// do not fit it.
constexpr int16_t framestyles[] = {0, 1, 2, 3, 5};

// The number of lit cells and the glyph of each expected cell together show that nothing else was
// drawn. In the two-by-two box both edge loops run zero times, which leaves only the corners.
TEST_F(Frames, FrameDrawsEdgesAndCornersOfItsSetAndNothingElse) {
  struct Case {
    int16_t x1, y1, x2, y2;
    size_t glyphs;
  } cases[] = {
      {10, 5, 20, 9, 28},  // 9 + 9 edge cells across, 3 + 3 down, four corners
      {30, 2, 31, 3, 4},   // the four corners alone
  };
  for (bool hercules : {false, true})
    for (const Case& c : cases)
      for (int16_t style : framestyles) {
        // Each combination needs a fresh blank screen, or litcells would also count the cells of
        // the frame before.
        startadapter(hercules);
        hanbox(c.x1, c.y1, c.x2, c.y2, style, 15);
        EXPECT_EQ(litcells().size(), c.glyphs) << "style " << style;
        auto expect = [&](int16_t x, int16_t y, int index) {
          EXPECT_EQ(drawn(x, y), glyph(style, index))
              << "style " << style << " cell " << x << "," << y << " hercules " << hercules;
        };
        for (int16_t x = c.x1 + 1; x < c.x2; ++x) {
          expect(x, c.y1, BOX_TOP);
          expect(x, c.y2, BOX_BOTTOM);
        }
        for (int16_t y = c.y1 + 1; y < c.y2; ++y) {
          expect(c.x1, y, BOX_LEFT);
          expect(c.x2, y, BOX_RIGHT);
        }
        expect(c.x1, c.y1, BOX_TOPLEFT);
        expect(c.x2, c.y1, BOX_TOPRIGHT);
        expect(c.x1, c.y2, BOX_BOTTOMLEFT);
        expect(c.x2, c.y2, BOX_BOTTOMRIGHT);
      }
}

// The lit pixels of the cells (x1 - 1, y1 - 1) .. (x2 + 1, y2 + 1) of the planar page.
struct Picture {
  int width, height;
  std::vector<bool> lit;
  // The margin of one cell on each side joins everything outside the frame into one unlit region.
  // The box 3..9 by 2..6 gives 8 * 9 = 72 by 16 * 7 = 112 pixels. x1 and y1 must be at least 1, or
  // pixels at negative coordinates would be read.
  Picture(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
      : width(8 * (x2 - x1 + 3)), height(16 * (y2 - y1 + 3)) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        lit.push_back(textscreen::TextTest::vgapixel(8 * (x1 - 1) + x, 16 * (y1 - 1) + y) != 0);
  }
  // Coordinates outside the picture count as unlit, so litneighbours and insquare need no edge
  // cases of their own.
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && lit[static_cast<size_t>(y * width + x)];
  }
  // The 4-connected regions of pixels that are lit (or unlit).
  int regions(bool value) const {
    // A flood fill with its own stack: each unseen pixel of the wanted value starts a new region
    // and the fill marks the rest of it. Pixels that touch only diagonally fall into different
    // regions, so a line broken into diagonal steps counts as several.
    std::vector<bool> seen(lit.size());
    int n = 0;
    for (int start = 0; start < width * height; ++start) {
      if (seen[static_cast<size_t>(start)] || lit[static_cast<size_t>(start)] != value) continue;
      ++n;
      std::vector<int> stack = {start};
      seen[static_cast<size_t>(start)] = true;
      while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % width, y = p / width;
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& q : next) {
          // The test is on coordinates, not on the index, since x = width would otherwise become
          // the first pixel of the next row.
          if (q[0] < 0 || q[1] < 0 || q[0] >= width || q[1] >= height) continue;
          const auto i = static_cast<size_t>(q[1] * width + q[0]);
          if (seen[i] || lit[i] != value) continue;
          // Marking on push rather than on pop keeps a pixel from entering the stack twice.
          seen[i] = true;
          stack.push_back(static_cast<int>(i));
        }
      }
    }
    return n;
  }
  int litneighbours(int x, int y) const {
    return at(x + 1, y) + at(x - 1, y) + at(x, y + 1) + at(x, y - 1);
  }
  bool insquare(int x, int y) const {
    // dx and dy select the top left corner of each of the four 2x2 squares that contain the pixel;
    // one fully lit square is enough.
    for (int dy = -1; dy <= 0; ++dy)
      for (int dx = -1; dx <= 0; ++dx)
        if (at(x + dx, y + dy) && at(x + dx + 1, y + dy) && at(x + dx, y + dy + 1) &&
            at(x + dx + 1, y + dy + 1))
          return true;
    return false;
  }
};

TEST_F(Frames, EachFrameSetDrawsClosedLinesThatMeet) {
  struct Case {
    int16_t style;
    int rings;      // closed lines, one inside the other
    int thickness;  // pixels; 0 for solid blocks
  } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 1}, {3, 2, 2}, {5, 1, 0}};
  for (const Case& c : cases) {
    startvga();
    hanbox(3, 2, 9, 6, c.style, 15);
    const Picture p(3, 2, 9, 6);
    EXPECT_EQ(p.regions(true), c.rings) << "style " << c.style;
    // Outside, inside, and one region between each two rings: every ring is closed.
    EXPECT_EQ(p.regions(false), c.rings + 1) << "style " << c.style;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        if (!p.at(x, y)) continue;
        // On a closed line one pixel wide each pixel has exactly two lit neighbours. A loose end
        // would have one and a branch three.
        if (c.thickness == 1) {
          ASSERT_EQ(p.litneighbours(x, y), 2) << "style " << c.style << " at " << x << "," << y;
        }
        if (c.thickness == 2) {
          ASSERT_TRUE(p.insquare(x, y)) << "style " << c.style << " at " << x << "," << y;
        }
      }
  }
}

TEST_F(Frames, PlanarFrameDrawsOnlyItsLinePixels) {
  startvga();
  // The odd multiplier gives every offset a different 32-bit word, so a pixel changed by mistake
  // is likely to stand out against the varied background.
  for (uint32_t off = 0; off < 0x10000; ++off) vga.planes[off] = off * 0x2545f491u;
  std::vector<int> before;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) before.push_back(textscreen::TextTest::vgapixel(x, y));
  // Colour 12 is binary 1100, so a line pixel must clear two planes as well as set two. Merely
  // adding bits to the background would give other colours.
  hanbox(10, 5, 20, 9, 2, 12);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const int16_t column = static_cast<int16_t>(x / 8), row = static_cast<int16_t>(y / 16);
      const bool framecell = column >= 10 && column <= 20 && row >= 5 && row <= 9 &&
                             (column == 10 || column == 20 || row == 5 || row == 9);
      int index = -1;
      if (framecell) {
        const bool left = column == 10, right = column == 20, top = row == 5, bottom = row == 9;
        // Top and bottom are decided before left and right, so the corner cells get corner glyphs
        // and not side glyphs.
        index = top      ? (left    ? BOX_TOPLEFT
                            : right ? BOX_TOPRIGHT
                                    : BOX_TOP)
                : bottom ? (left    ? BOX_BOTTOMLEFT
                            : right ? BOX_BOTTOMRIGHT
                                    : BOX_BOTTOM)
                         : (left ? BOX_LEFT : BOX_RIGHT);
      }
      // Bit 7 is the leftmost pixel: x = 83 lies in column 10 at x % 8 = 3, so bit 4 is tested.
      // The index check comes first and keeps -1 out of the table.
      const bool linepixel = index >= 0 && boxglyphs[2][index][y % 16] >> (7 - x % 8) & 1;
      ASSERT_EQ(textscreen::TextTest::vgapixel(x, y),
                linepixel ? 12 : before[static_cast<size_t>(y * 640 + x)])
          << x << "," << y;
    }
}

TEST_F(Frames, HerculesFrameReplacesItsCells) {
  starthercules();
  // With the whole screen lit, a frame that was ORed in would leave its cells at 0xff. Only
  // replacement can bring out the glyph's dark pixels.
  hanbar(0, 0, 79, 24, 1);
  hanbox(10, 5, 20, 9, 0, 15);
  EXPECT_EQ(textscreen::herccell(10, 5), glyph(0, BOX_TOPLEFT));
  EXPECT_EQ(textscreen::herccell(15, 9), glyph(0, BOX_BOTTOM));
  Cell full;
  full.fill(0xff);
  EXPECT_EQ(textscreen::herccell(15, 7), full) << "the interior is not touched";
}

// The cells that differ from blank, as the set the test expects.
std::vector<std::pair<int16_t, int16_t>> cellsof(
    const std::function<bool(int16_t, int16_t)>& wanted) {
  std::vector<std::pair<int16_t, int16_t>> cells;
  for (int16_t r = 0; r < hanrows; ++r)
    for (int16_t c = 0; c < hancols; ++c)
      if (wanted(c, r)) cells.push_back({c, r});
  return cells;
}

TEST_F(Frames, ShadedShadowCoversTheColumnAndRowBesideTheBox) {
  // Four cells of column 21 and eleven of row 10. The corner cell (21, 10) belongs to the row.
  const auto shadowcells = cellsof([](int16_t c, int16_t r) {
    return (c == 21 && r >= 6 && r <= 9) || (r == 10 && c >= 11 && c <= 21);
  });
  for (bool hercules : {false, true}) {
    startadapter(hercules);
    hanbox(10, 5, 21, 10, 4, 15);
    EXPECT_EQ(litcells(), shadowcells) << "hercules " << hercules;
    for (auto [c, r] : shadowcells) EXPECT_EQ(drawn(c, r), glyph(4, BOX_SHADE));
  }
  // On Hercules the shade is ORed: colour 0 adds the shade's unlit pixels to what is there.
  starthercules();
  hanbar(21, 6, 21, 6, 0);
  // Text row 6 begins at pixel row 96. Each pixel row needs its own address because consecutive
  // rows lie in different banks.
  for (int y = 0; y < 16; ++y)
    pokeb(0xb000, static_cast<uint16_t>(herc_rowaddr(static_cast<int16_t>(96 + y)) + 21), 0x0f);
  hanbox(10, 5, 21, 10, 4, 0);
  const Cell cell = textscreen::herccell(21, 6);
  // For a shade row of 0xaa the result is 0x0f | 0x55 = 0x5f; replacing the byte would give 0x55.
  // The cast drops the high bits that ~ sets after promotion to int.
  for (int y = 0; y < 16; ++y)
    EXPECT_EQ(cell[y], static_cast<uint8_t>(0x0f | ~boxglyphs[4][BOX_SHADE][y])) << y;
}

TEST_F(Frames, ShadeIsACheckerboard) {
  const uint8_t* shade = boxglyphs[4][BOX_SHADE];
  for (int y = 0; y < 16; ++y) {
    // The right-hand side is the row rotated right by one, so every pixel must differ from its
    // neighbour, and bit 0 from bit 7 of the next cell. 0xaa rotates to 0x55, and the two XOR to
    // 0xff.
    EXPECT_EQ(shade[y] ^ (shade[y] >> 1 | (shade[y] & 1) << 7), 0xff) << "row " << y;
    if (y > 0) {
      EXPECT_EQ(shade[y] ^ shade[y - 1], 0xff) << "row " << y;
    }
  }
}

TEST_F(Frames, SolidShadowFillsTheColumnAndTheUpperHalfOfTheRow) {
  for (bool hercules : {false, true}) {
    startadapter(hercules);
    hanbox(10, 5, 21, 10, -4, 15);
    Cell full, upper{};
    full.fill(0xff);
    for (int y = 0; y < 8; ++y) upper[y] = 0xff;
    const auto shadowcells = cellsof([](int16_t c, int16_t r) {
      return (c == 21 && r >= 6 && r <= 9) || (r == 10 && c >= 11 && c <= 21);
    });
    EXPECT_EQ(litcells(), shadowcells) << "hercules " << hercules;
    // The corner cell is part of row 10, so it too is filled only in its upper half.
    for (auto [c, r] : shadowcells) EXPECT_EQ(drawn(c, r), r == 10 ? upper : full) << c << "," << r;
  }
}

TEST_F(Frames, StylesWithoutAGlyphSetDrawNothing) {
  for (bool hercules : {false, true})
    for (int16_t style : {-5, -3, -1, 6, 7, 100}) {
      startadapter(hercules);
      hansetwritemode(2);
      hanbox(10, 5, 21, 10, style, 15);
      EXPECT_TRUE(litcells().empty()) << "style " << style;
      EXPECT_EQ(hangetwritemode(), 2);
    }
}

TEST_F(Frames, WriteModeIsLeftAsItWas) {
  for (bool hercules : {false, true})
    for (int16_t mode = -1; mode <= 4; ++mode) {
      startadapter(hercules);
      for (int16_t style : {-4, 0, 1, 2, 3, 4, 5}) {
        hansetwritemode(mode);
        hanbox(2, 2, 8, 6, style, 7);
        EXPECT_EQ(hangetwritemode(), mode) << "style " << style << " hercules " << hercules;
      }
      // Type 3 draws nothing but must still leave the mode alone. Colour 0 is included because
      // Hercules treats it differently from other colours.
      for (int16_t type : {0, 1, 2, 3}) {
        for (int16_t colour : {0, 9}) {
          hansetwritemode(mode);
          hanrule(2, 8, 10, type, colour);
          EXPECT_EQ(hangetwritemode(), mode) << "rule " << type << " hercules " << hercules;
        }
      }
    }
}

TEST_F(Frames, RulesCrossEveryCellOfTheirRow) {
  struct Case {
    int16_t type;
    std::vector<std::pair<int, uint8_t>> rows;  // pixel rows of the cell that are lit
  } cases[] = {
      {0, {{3, 0xff}}},
      {1, {{7, 0xff}, {11, 0xff}}},
      {2, {{7, 0xaa}}},
  };
  for (bool hercules : {false, true})
    for (const Case& c : cases) {
      startadapter(hercules);
      hanrule(4, 30, 12, c.type, 15);
      // Rows that the case does not name stay zero, so the comparison also proves them dark.
      Cell expected{};
      for (auto [y, bits] : c.rows) expected[y] = bits;
      const auto rulecells =
          cellsof([](int16_t col, int16_t r) { return r == 12 && col >= 4 && col <= 30; });
      EXPECT_EQ(litcells(), rulecells) << "type " << c.type;
      for (auto [col, r] : rulecells) EXPECT_EQ(drawn(col, r), expected) << "type " << c.type;
    }
  for (int16_t type : {-1, 3, 4}) {
    startvga();
    hanrule(4, 30, 12, type, 15);
    EXPECT_TRUE(litcells().empty()) << "type " << type;
  }
}

TEST_F(Frames, HerculesRuleInColourZeroIsADarkLineOnALitCell) {
  starthercules();
  hanbar(0, 2, 3, 2, 1);  // what was under the rule disappears
  hanrule(0, 3, 2, 1, 0);
  Cell expected;
  // Rows 7 and 11 of rule 1 are 0xff and become 0x00 here, while the other rows become 0xff.
  for (int y = 0; y < 16; ++y) expected[y] = static_cast<uint8_t>(~ruleglyphs[1][y]);
  for (int16_t x = 0; x <= 3; ++x) EXPECT_EQ(textscreen::herccell(x, 2), expected) << x;
}

TEST_F(Frames, PlanarRuleDrawsOnlyItsPixels) {
  startvga();
  // 6 is 0110 and 9 is 1001, so every plane bit of a rule pixel has to change. ORing or XORing the
  // colours would give 15 instead of 9.
  hanbar(0, 4, 9, 4, 6);
  hansetwritemode(1);
  hanrule(0, 9, 4, 0, 9);
  // Cells 0 to 9 span 80 pixels and text row 4 starts at pixel row 64, so the rule lies on pixel
  // row 67.
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < 16; ++y)
      ASSERT_EQ(textscreen::TextTest::vgapixel(x, 64 + y), y == 3 ? 9 : 6) << x << "," << y;
}

}  // namespace
