// The text engine: the walk, the pen, lone first bytes and the drawing state it leaves.
#include "hangul/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hangul/style.h"
#include "hangul/testing/textscreen.h"
#include "hangul/vgaregs.h"
#include "johab/literal.h"

namespace {

using textscreen::drawncell;
using textscreen::drawncells;
using textscreen::usemarkingcolours;

// Checks the text engine by drawing on a modelled card and reading the screen back. Layout tests
// start a card, set the marking colours and compare cells with expected glyphs, the count of drawn
// cells and the final pen position. Tests of colours and write modes fill the page with a known
// ground instead and compare pixels or bytes with the result worked out from it. The order
// matters: starting a card resets the screen, and the marking colours depend on the adapter in
// use.
class Text : public textscreen::TextTest {
 protected:
  // A glyph expected in a cell: an English code, or a two-byte character over two cells.
  struct Placed {
    int16_t column, row;
    uint16_t code;  // below 100h: English; else first * 256 + second
  };

  // Checks the glyph in each listed cell, then the total of drawn cells, so a stray glyph
  // elsewhere fails too. It needs a screen that was cleared and drawn under the marking colours,
  // since drawncell recognises cells by them, and the entries must not overlap or the total comes
  // out too high.
  void expectscreen(const std::vector<Placed>& placed, const std::string& what) {
    int cells = 0;
    for (const Placed& p : placed) {
      if (p.code < 0x100) {
        EXPECT_TRUE(showsenglish(p.column, p.row, static_cast<uint8_t>(p.code))) << what;
        cells += 1;
      } else {
        EXPECT_TRUE(showskorean(p.column, p.row, p.code >> 8, p.code & 0xff)) << what;
        // The right half of a character in the last column lies past the row's end.
        cells += p.column + 1 < hancols ? 2 : 1;
      }
    }
    EXPECT_EQ(drawncells(), cells) << what << ": cells drawn besides the expected ones";
  }
};

// The casts to uint8_t come first because char may be signed: a byte of 80h or more would
// otherwise extend its sign, and a negative second byte would overwrite the first byte's bits with
// ones.
constexpr uint16_t code(const char* johab) {
  return static_cast<uint16_t>(static_cast<uint8_t>(johab[0]) << 8 |
                               static_cast<uint8_t>(johab[1]));
}
const uint16_t han = code("한"_johab), geul = code("글"_johab);

TEST_F(Text, WalkMovesForTabsNewlinesAndTheRightEdge) {
  struct Case {
    const char* what;
    int16_t mode;  // 18: 80 columns; -5: the 90-column Hercules layout
    int16_t column, row;
    std::string text;
    std::vector<Placed> placed;
    HanTextPos end;
  };
  const std::string hangeul = "한글"_johab.c_str();
  const Case cases[] = {
      {"letter, tab, letter", 18, 0, 0, "A\tB", {{0, 0, 'A'}, {8, 0, 'B'}}, {9, 0}},
      {"tab from a multiple of 8", 18, 8, 2, "\tx", {{16, 2, 'x'}}, {17, 2}},
      {"two syllables at column 78", 18, 78, 4, hangeul, {{78, 4, han}, {0, 5, geul}}, {2, 5}},
      {"a syllable in the last column",
       18,
       79,
       4,
       hangeul.substr(0, 2) + "\tz",
       {{79, 4, han}, {8, 5, 'z'}},
       {9, 5}},
      {"a tab at column 78", 18, 78, 7, "\tQ", {{0, 8, 'Q'}}, {1, 8}},
      // Left of the screen the remainder keeps the column's sign, as in C: -3 + 8 - (-3).
      {"a tab from column -3", 18, -3, 1, "\tB", {{8, 1, 'B'}}, {9, 1}},
      {"a tab from column -1", 18, -1, 1, "\tB", {{8, 1, 'B'}}, {9, 1}},
      {"a tab from column -8", 18, -8, 1, "\tB", {{0, 1, 'B'}}, {1, 1}},
      {"newline", 18, 5, 1, "ab\ncd", {{5, 1, 'a'}, {6, 1, 'b'}, {0, 2, 'c'}, {1, 2, 'd'}}, {2, 2}},
      {"carriage return is a glyph",
       18,
       0,
       0,
       "a\rb",
       {{0, 0, 'a'}, {1, 0, 13}, {2, 0, 'b'}},
       {3, 0}},
      {"control codes are glyphs", 18, 0, 0, "\x01\x1b", {{0, 0, 1}, {1, 0, 27}}, {2, 0}},
      {"empty string at the right edge", 18, 80, 5, "", {}, {0, 6}},
      {"empty string inside the row", 18, 3, 5, "", {}, {3, 5}},
      {"90 columns: letters up to column 89",
       -5,
       88,
       3,
       "xyz",
       {{88, 3, 'x'}, {89, 3, 'y'}, {0, 4, 'z'}},
       {1, 4}},
      {"90 columns: syllables wrap alike",
       -5,
       88,
       3,
       hangeul + hangeul,
       {{88, 3, han}, {0, 4, geul}, {2, 4, han}, {4, 4, geul}},
       {6, 4}},
  };
  for (const Case& c : cases) {
    if (c.mode == 18)
      startvga();
    else
      starthercules(c.mode);
    usemarkingcolours();
    // In the last-column case the syllable at 79 leaves the pen at 81, the next pass wraps it to
    // column 0 of row 5, the tab moves it to 8, and z is drawn there and ends at 9. The syllable
    // counts as one cell, so two cells are expected.
    hanouttextxy(c.column, c.row, c.text.c_str());
    expectscreen(c.placed, c.what);
    EXPECT_EQ(hantextpos.column, c.end.column) << c.what;
    EXPECT_EQ(hantextpos.row, c.end.row) << c.what;
  }
}

TEST_F(Text, ExactlyOneRowOfLettersEndsOnTheNextRow) {
  for (int16_t mode : {int16_t{18}, int16_t{-5}}) {
    if (mode == 18)
      startvga();
    else
      starthercules(mode);
    usemarkingcolours();
    // The length follows the mode, 80 or 90 letters. The count of drawn cells below shows that the
    // wrap after the last letter moves the pen without drawing anything on row 7.
    const std::string row(static_cast<size_t>(hancols), 'm');
    hanouttextxy(0, 6, row.c_str());
    EXPECT_EQ(hantextpos.column, 0);
    EXPECT_EQ(hantextpos.row, 7);
    EXPECT_TRUE(showsenglish(static_cast<int16_t>(hancols - 1), 6, 'm'));
    EXPECT_EQ(drawncells(), hancols);
  }
}

TEST_F(Text, LoneFirstByteShowsABlankPairAndTheWalkStopsAtTheZero) {
  for (bool hercules : {false, true}) {
    if (hercules)
      starthercules();
    else
      startvga();
    usemarkingcolours();
    // Bytes after the terminating zero must not be read as the character's second byte.
    const char text[] = {'A', '\xb0', '\0', 'B', 'C', '\0'};
    hanouttextxy(0, 0, text);
    EXPECT_TRUE(showsenglish(0, 0, 'A'));
    // Blank is not the same as undrawn: an opaque blank glyph still leaves its background mark, so
    // drawncell returns a value, and that value is all zeros. The letter and the blank pair make
    // three cells, which also shows that B and C were not reached.
    for (int16_t column : {1, 2}) {
      const auto cell = drawncell(column, 0);
      ASSERT_TRUE(cell.has_value());
      EXPECT_EQ(*cell, textscreen::Cell{}) << "column " << column;
    }
    EXPECT_EQ(drawncells(), 3);
    EXPECT_EQ(hantextpos.column, 3);
    EXPECT_EQ(hantextpos.row, 0);
  }
}

TEST_F(Text, DrawingBeforeFontsAreInstalledDrawsBlankGlyphs) {
  startvga();
  hansetfont(nullptr);
  hansetengfont(nullptr);
  usemarkingcolours();
  // The letter takes column 0, the syllable columns 1 and 2, and the pair D4h 81h columns 3 and 4,
  // so the loop covers just the three cells that depend on an installed font.
  const std::string text = std::string("a한"_johab.c_str()) + "\xd4\x81";
  hanouttextxy(0, 0, text.c_str());
  for (int16_t column = 0; column < 3; ++column) {
    const auto cell = drawncell(column, 0);
    ASSERT_TRUE(cell.has_value()) << column;
    EXPECT_EQ(*cell, textscreen::Cell{}) << column;
  }
  // The symbol row needs no font.
  EXPECT_TRUE(showskorean(3, 0, 0xd4, 0x81));
}

// Every pixel a colour of its own, so that a wrong combination shows.
void paintground() {
  // The value depends on the offset alone, and the unsigned product wraps within 32 bits, so every
  // call lays down the same ground.
  for (uint32_t off = 0; off < 0x10000; ++off) vga.planes[off] = off * 0x9e3779b9u;
}

// TextTest makes the fixture's protected vgapixel public, which lets this free function reach it.
// It uses hancols, so a mode must be set first.
int pixel(int x, int y) {
  return textscreen::TextTest::vgapixel(x, y);
}

TEST_F(Text, PrintxyPaintsOpaqueAndRestoresTheDrawingState) {
  startvga();
  for (int16_t mode = -1; mode <= 4; ++mode) {
    // The ground is laid anew for each mode, because the previous pass left its own opaque cell at
    // the same place.
    paintground();
    hansetwritemode(mode);
    hansetcolor(9);
    hansetbkcolor(3);
    hanprintxy(10, 2, "W", 14, 5);
    EXPECT_EQ(hangetwritemode(), mode);
    EXPECT_EQ(hangetcolor(), 9);
    EXPECT_EQ(hangetbkcolor(), 3);
    EXPECT_EQ(vga.gc[GC_FUNCTION], 0) << "mode " << mode;
    const textscreen::Cell glyph = english.glyph('W');
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(pixel(80 + x, 32 + y), glyph[y] >> (7 - x) & 1 ? 14 : 5)
            << "mode " << mode << " at " << x << "," << y;
  }
}

TEST_F(Text, FunctionRegisterHoldsTheWriteModeOnlyWhileAStringIsDrawn) {
  struct Case {
    int16_t mode;
    // Gives the colour of a lit pixel from the ground and the foreground. Null stands for opaque
    // drawing, the one case here in which unlit pixels take the background colour instead of
    // keeping the ground.
    int (*combine)(int old, int colour);
  } cases[] = {
      {-1, nullptr},
      {0, [](int, int c) { return c; }},
      {1, [](int o, int c) { return o ^ c; }},
      {2, [](int o, int c) { return o | c; }},
      {3, [](int o, int c) { return o & c; }},
      {4, [](int, int c) { return c; }},
  };
  startvga();
  for (const Case& c : cases) {
    paintground();
    std::vector<int> before;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) before.push_back(pixel(x, 48 + y));
    // Whatever a stray write left in the register, the string uses its own mode's function.
    gcwrite(GC_FUNCTION, 0x18);
    hansetwritemode(c.mode);
    hansetcolor(0x0b);
    hansetbkcolor(2);
    hanouttextxy(0, 3, "Zq");
    EXPECT_EQ(vga.gc[GC_FUNCTION], 0) << "mode " << c.mode;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const textscreen::Cell glyph = english.glyph(x < 8 ? 'Z' : 'q');
        const bool lit = glyph[y] >> (7 - x % 8) & 1;
        const int old = before[static_cast<size_t>(16 * y + x)];
        // With ground 6, mode 1 gives a lit pixel 6 xor 0Bh = 0Dh and leaves an unlit one at 6;
        // mode -1 gives 0Bh and 2.
        const int expected =
            lit ? (c.combine ? c.combine(old, 0x0b) : 0x0b) : (c.combine ? old : 2);
        ASSERT_EQ(pixel(x, 48 + y), expected) << "mode " << c.mode << " at " << x << "," << y;
      }
  }
}

TEST_F(Text, TwoStringsInXorModeAreBothXored) {
  startvga();
  paintground();
  std::vector<int> before;
  // Pixel row 100 crosses text row 6, which covers rows 96 to 111. Drawing the same string twice
  // with xor must bring the ground back, and the full width also covers the pixels beside the
  // text.
  for (int x = 0; x < 640; ++x) before.push_back(pixel(x, 100));
  hansetwritemode(1);
  hansetcolor(15);
  const char* mixed = "x한y"_johab.c_str();
  hanouttextxy(0, 6, mixed);
  hanouttextxy(0, 6, mixed);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, 100), before[static_cast<size_t>(x)]) << x;
}

TEST_F(Text, HerculesStringsOrTheirSingleByteGlyphsUnlessOpaque) {
  starthercules();
  // The cell's rows are not contiguous in Hercules memory, so each address comes from
  // herc_rowaddr.
  for (int y = 0; y < 16; ++y) pokeb(0xb000, herc_rowaddr(static_cast<int16_t>(32 + y)), 0x81);
  hansetwritemode(1);
  hansetcolor(15);
  hanouttextxy(0, 2, "k");
  const textscreen::Cell glyph = english.glyph('k');
  const textscreen::Cell cell = textscreen::herccell(0, 2);
  // Mode 1 merges with OR here, unlike the xor on the planar card: the top row of k is 6Bh, which
  // over 81h gives EBh. The opaque drawing that follows must bring it back to 6Bh.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(cell[y], glyph[y] | 0x81) << y;
  hansetwritemode(WRITE_OPAQUE);
  hanouttextxy(0, 2, "k");
  EXPECT_EQ(textscreen::herccell(0, 2), glyph);
}

TEST_F(Text, OuttextAndThePrintersHereStartAtTheTextPosition) {
  startvga();
  usemarkingcolours();
  hanmoveto(40, 9);
  hanouttext("ab");
  hanouttext("c");
  // These colours equal the marking colours, so the cell counts as drawn. The 7 printed next
  // relies on the state that hanprinthere puts back.
  hanprinthere("d", 15, 1);
  hanprintfhere("%d", 7);
  expectscreen({{40, 9, 'a'}, {41, 9, 'b'}, {42, 9, 'c'}, {43, 9, 'd'}, {44, 9, '7'}}, "here");
  EXPECT_EQ(hantextpos.column, 45);
}

TEST_F(Text, PrintlinesDrawsCountLinesFromTheColumn) {
  const char* lines[] = {"one", "two", "three"};
  struct Case {
    int16_t count;
    int cells;
  } cases[] = {{-1, 0}, {0, 0}, {1, 3}, {3, 11}};
  for (const Case& c : cases) {
    startvga();
    usemarkingcolours();
    hanprintlines(4, 10, lines, c.count);
    EXPECT_EQ(drawncells(), c.cells) << c.count;
  }
  // These checks read the screen left by the last case, so the case with count 3 has to stay at
  // the end of the table.
  EXPECT_TRUE(showsenglish(4, 10, 'o'));
  EXPECT_TRUE(showsenglish(4, 11, 't'));
  EXPECT_TRUE(showsenglish(8, 12, 'e'));
}

// The whole planar page, for comparing two drawings.
std::vector<uint32_t> page() {
  return {vga.planes.begin(), vga.planes.end()};
}

TEST_F(Text, HanprintfFormatsAndCutsLongTextAtACharacterBoundary) {
  const std::string syllable = "가"_johab.c_str();
  std::string pairs, letterandpairs = "a";
  for (int i = 0; i < 200; ++i) pairs += syllable, letterandpairs += syllable;
  struct Case {
    const char* what;
    std::string argument;
    size_t kept;  // bytes of it that are drawn
  } cases[] = {
      {"short", "ok", 2},
      {"letters cut after 255 bytes", std::string(300, 'n'), 255},
      {"a pair cut in half is left out", pairs, 254},
      {"a pair ending at byte 255 stays", letterandpairs, 255},
  };
  for (const Case& c : cases) {
    startvga();
    usemarkingcolours();
    hanouttextxy(0, 0, c.argument.substr(0, c.kept).c_str());
    // The pen and a copy of the page are taken before the card restarts for hanprintf. The
    // reference is the kept part drawn directly: 127 pairs make 254 bytes, and a letter before
    // them makes 255.
    const HanTextPos expectedend = hantextpos;
    const std::vector<uint32_t> expected = page();
    startvga();
    usemarkingcolours();
    hanprintf(0, 0, "%s", c.argument.c_str());
    EXPECT_EQ(hantextpos.column, expectedend.column) << c.what;
    EXPECT_EQ(hantextpos.row, expectedend.row) << c.what;
    EXPECT_TRUE(page() == expected) << c.what;
  }
  startvga();
  usemarkingcolours();
  hanprintf(2, 1, "%c%03d%s", 'v', 42, "한"_johab.c_str());
  expectscreen({{2, 1, 'v'}, {3, 1, '0'}, {4, 1, '4'}, {5, 1, '2'}, {6, 1, han}}, "formatted");
}

TEST_F(Text, StylesApplyToTheirOwnKindOfCharacter) {
  startvga();
  usemarkingcolours();
  hanstyle.underline = 1;
  // A second font built by the same constructor holds the bytes that the installed one must still
  // have after styled drawing.
  const textscreen::EnglishFont pristine;
  hanouttextxy(0, 0, "a한"_johab.c_str());
  EXPECT_TRUE(showsenglish(0, 0, 'a'));
  for (int16_t column : {1, 2}) EXPECT_EQ((*drawncell(column, 0))[15], 0xff) << column;

  hanresethanstyle();
  engstyle.inverse = 1;
  hanouttextxy(0, 1, "a");
  textscreen::Cell inverted = english.glyph('a');
  for (uint8_t& b : inverted) b = static_cast<uint8_t>(~b);
  EXPECT_EQ(*drawncell(0, 1), inverted);
  EXPECT_EQ(english.glyphs, pristine.glyphs) << "a styled glyph is drawn from a copy";
}

}  // namespace
