// Glyph styles: each transform, their order and the style records.
#include "hangul/style.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Glyph = std::vector<uint8_t>;

// Works on its own copy of the glyph, so a case's input stays intact. The vector's size becomes n
// and must be 16 or 32.
Glyph styled(uint8_t flags, Glyph g) {
  hanapplystyle(hanstylefrombyte(flags), g.data(), static_cast<int>(g.size()));
  return g;
}

// Builds an 8x16 glyph from (row, value) pairs; rows not listed stay blank.
Glyph narrow(std::initializer_list<std::pair<int, uint8_t>> rows) {
  Glyph g(16, 0);
  for (auto [r, v] : rows) g[r] = v;
  return g;
}

// Appends whole patterns until n is reached, then cuts the excess: a three-byte pattern for n = 32
// grows to 33 bytes and loses one. The pattern must not be empty, or the loop would not end.
Glyph repeat(int n, std::initializer_list<uint8_t> pattern) {
  Glyph g;
  while (static_cast<int>(g.size()) < n) g.insert(g.end(), pattern);
  g.resize(n);
  return g;
}

TEST(GlyphStyle, EdgeCases) {
  // Each case applies its flags together in one call, so a case with two flags also pins down
  // their order.
  struct Case {
    const char* what;
    uint8_t flags;
    Glyph in, out;
  } cases[] = {
      {"dim leaves a blank glyph blank", STYLE_DIM, Glyph(16, 0), Glyph(16, 0)},
      {"mesh alone on a blank glyph", STYLE_MESH, Glyph(16, 0), repeat(16, {0x55, 0xaa})},
      {"inverse alone on a blank glyph", STYLE_INVERSE, Glyph(16, 0), Glyph(16, 0xff)},
      {"inverse runs after underline", STYLE_UNDERLINE | STYLE_INVERSE, Glyph(16, 0),
       narrow({{0, 0xff},
               {1, 0xff},
               {2, 0xff},
               {3, 0xff},
               {4, 0xff},
               {5, 0xff},
               {6, 0xff},
               {7, 0xff},
               {8, 0xff},
               {9, 0xff},
               {10, 0xff},
               {11, 0xff},
               {12, 0xff},
               {13, 0xff},
               {14, 0xff}})},
      {"outline of one pixel", STYLE_OUTLINE, narrow({{5, 0x10}}),
       narrow({{4, 0x10}, {5, 0x28}, {6, 0x10}})},
      {"shadow of one pixel", STYLE_SHADOW, narrow({{5, 0x10}}), narrow({{5, 0x08}, {6, 0x10}})},
      {"bold carries an odd row's last pixel into the row above", STYLE_BOLD, narrow({{1, 0x01}}),
       narrow({{0, 0x80}, {1, 0x01}})},
      {"bold carries pixel 15 of a wide row into its pixel 0", STYLE_BOLD,
       Glyph{0x00, 0x01, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
             0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       Glyph{0x80, 0x01, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
             0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"dim and mesh: the glyph vanishes into the pattern", STYLE_DIM | STYLE_MESH,
       narrow({{0, 0xff}, {3, 0x3c}, {8, 0x81}, {15, 0xff}}), repeat(16, {0x55, 0xaa})},
      {"dim and mesh on a wide glyph", STYLE_DIM | STYLE_MESH, repeat(32, {0x12, 0xf0, 0x0f}),
       repeat(32, {0x55, 0x55, 0xaa, 0xaa})},
      {"underline fills both bytes of a wide bottom row", STYLE_UNDERLINE, Glyph(32, 0),
       [] {
         Glyph g(32, 0);
         // Row 15 of a wide glyph is bytes 30 and 31.
         g[30] = g[31] = 0xff;
         return g;
       }()},
      {"dim before underline: the underline stays solid", STYLE_DIM | STYLE_UNDERLINE,
       Glyph(16, 0xff),
       [] {
         // A full glyph ANDed with the checkerboard is the checkerboard itself; only row 15
         // differs, because the underline is set afterwards.
         Glyph g = repeat(16, {0x55, 0xaa});
         g[15] = 0xff;
         return g;
       }()},
      {"bold before mesh", STYLE_BOLD | STYLE_MESH, narrow({{0, 0x80}}),
       [] {
         Glyph g = repeat(16, {0x55, 0xaa});
         // Bold makes 80h into C0h, and OR with the even row's 55h gives D5h. With mesh first,
         // bold would thicken the pattern as well.
         g[0] = 0xd5;
         return g;
       }()},
      {"shadow of row 15 keeps its own pixels plus row 14's", STYLE_SHADOW,
       narrow({{14, 0x10}, {15, 0x01}}), narrow({{14, 0x08}, {15, 0x11}})},
      {"outline before shadow", STYLE_OUTLINE | STYLE_SHADOW, narrow({{5, 0x10}}),
       // outline 4:10 5:28 6:10, then its shadow
       narrow({{4, 0x08}, {5, 0x14}, {6, 0x28}, {7, 0x10}})},
      {"no flag leaves the glyph alone", 0, narrow({{3, 0x5a}}), narrow({{3, 0x5a}})},
  };
  // EXPECT rather than ASSERT, so that one failing case does not hide the rest; the text in what
  // names it.
  for (const Case& c : cases) EXPECT_EQ(styled(c.flags, c.in), c.out) << c.what;
}

// Each transform on a glyph with pixels everywhere, compared with hand-worked rows of the
// wide form (row value = left byte + 256 * right byte).
TEST(GlyphStyle, WideShiftsStayWithinTheLowByteFirstRow) {
  Glyph g(32, 0);
  g[10] = 0x01;  // row 5, pixel 7 (left half's last)
  g[11] = 0x80;  // row 5, pixel 8 (right half's first)
  Glyph shadow(32, 0);
  // Row 5 is 8001h: OR 4000h (>> 1), XOR 8000h (itself less bit 0) gives 4001h; row 6 takes
  // 8001h.
  shadow[10] = 0x01;
  shadow[11] = 0x40;
  shadow[12] = 0x01;
  shadow[13] = 0x80;
  EXPECT_EQ(styled(STYLE_SHADOW, g), shadow);
  Glyph bold(32, 0);
  bold[10] = 0x01;  // pixel 7 does not reach pixel 8
  // 8001h OR 4000h is C001h: pixel 8 spreads to pixel 9, while pixel 7 is bit 0 and is shifted
  // out.
  bold[11] = 0xc0;
  EXPECT_EQ(styled(STYLE_BOLD, g), bold);
}

// Compares hanapplystyle with the transforms called one by one, for all flag combinations and both
// glyph sizes.
TEST(GlyphStyle, ApplyRunsTheTransformsInTheFixedOrder) {
  using Transform = void (*)(uint8_t*, int);
  struct Step {
    uint8_t flag;
    Transform transform;
  };
  // States the order a second time, independently of hanapplystyle; a change of order there has to
  // be made here too.
  const Step order[] = {{STYLE_DIM, styledim},         {STYLE_UNDERLINE, styleunderline},
                        {STYLE_OUTLINE, styleoutline}, {STYLE_SHADOW, styleshadow},
                        {STYLE_BOLD, stylebold},       {STYLE_MESH, stylemesh},
                        {STYLE_INVERSE, styleinverse}};
  Glyph sample(32);
  // The multiplier is odd, so the 32 bytes all differ modulo 256 (11, 48, 85, ...; i = 7 gives
  // 270, stored as 14). Such an irregular glyph helps a swapped pair of transforms to show.
  for (int i = 0; i < 32; ++i) sample[i] = static_cast<uint8_t>(i * 37 + 11);
  for (int n : {16, 32}) {
    // Seven flags give 128 combinations; bit 7 is never set here.
    for (int flags = 0; flags < 128; ++flags) {
      // The narrow run uses the first 16 bytes of the sample, the wide run all 32.
      Glyph expected(sample.begin(), sample.begin() + n);
      for (const Step& s : order)
        if (flags & s.flag) s.transform(expected.data(), n);
      EXPECT_EQ(styled(static_cast<uint8_t>(flags), Glyph(sample.begin(), sample.begin() + n)),
                expected)
          << "flags " << flags << " n " << n;
    }
  }
}

TEST(GlyphStyle, RecordIsOneByteWithTheFlagsFromBitZero) {
  struct Case {
    // Sets one flag through its field name, so that the byte is checked against the record itself
    // and not only against hanstylefrombyte.
    void (*set)(HANSTYLE&);
    uint8_t byte;
  } cases[] = {
      {[](HANSTYLE& s) { s.dim = 1; }, 0x01},       {[](HANSTYLE& s) { s.mesh = 1; }, 0x02},
      {[](HANSTYLE& s) { s.inverse = 1; }, 0x04},   {[](HANSTYLE& s) { s.outline = 1; }, 0x08},
      {[](HANSTYLE& s) { s.shadow = 1; }, 0x10},    {[](HANSTYLE& s) { s.bold = 1; }, 0x20},
      {[](HANSTYLE& s) { s.underline = 1; }, 0x40},
  };
  for (const Case& c : cases) {
    HANSTYLE s = {};
    c.set(s);
    uint8_t raw;
    // Reads the record's real storage. The placing of bit fields is left to the compiler, and
    // hanstylebyte, which works by shifts, would not reveal a different one.
    std::memcpy(&raw, &s, 1);
    EXPECT_EQ(raw, c.byte);
    EXPECT_EQ(hanstylebyte(s), c.byte);
    // The round trip checks that both conversions agree on the position of each flag.
    EXPECT_EQ(hanstylebyte(hanstylefrombyte(c.byte)), c.byte);
  }
  // All bits set come back as 7Fh, since bit 7 has no flag to hold it.
  EXPECT_EQ(hanstylebyte(hanstylefrombyte(0xff)), 0x7f);
}

// Reads the shared global records, so it needs any other test that changes them to put them back.
TEST(GlyphStyle, RecordsStartEmptyExceptTheCursorsInverse) {
  EXPECT_EQ(hanstylebyte(hanstyle), 0);
  EXPECT_EQ(hanstylebyte(engstyle), 0);
  EXPECT_EQ(hanstylebyte(cursorstyle), STYLE_INVERSE);
}

TEST(GlyphStyle, ResetsRestoreTheInitialRecords) {
  // 7Bh is every flag except inverse, so the cursor's reset must both clear six flags and set the
  // missing one.
  hanstyle = engstyle = cursorstyle = hanstylefrombyte(0x7b);
  hanresethanstyle();
  hanresetengstyle();
  EXPECT_EQ(hanstylebyte(hanstyle), 0);
  EXPECT_EQ(hanstylebyte(engstyle), 0);
  // The first two resets must leave the cursor's record alone; it is checked before its own reset
  // runs.
  EXPECT_EQ(hanstylebyte(cursorstyle), 0x7b);
  // This also leaves all three records at their initial values for whichever test runs next.
  hanresetcursorstyle();
  EXPECT_EQ(hanstylebyte(cursorstyle), 0x04);
}

}  // namespace
