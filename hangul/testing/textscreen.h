#pragma once
// Fonts and screen readers for the tests of the text engine, the frames and the line editor:
// an English font whose glyphs tell their code, and a view of the screen as text cells that
// tells which cells were drawn and with which glyph.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/font.h"
#include "hangul/hercules.h"
#include "hangul/testing/synthetic_font.h"
#include "hangul/testing/video_fixture.h"
#include "hangul/text.h"
#include "pc/hw/memory.h"
#include "pc/hw/vga.h"

namespace textscreen {

using Cell = std::array<uint8_t, 16>;

// Glyph c: row 0 is c, row r the code turned by r, row 15 never full, so that no two glyphs
// and no styled glyph look alike; the space is blank, as in a real font.
struct EnglishFont {
  std::array<uint8_t, 4096> glyphs{};
  ENGFONT descriptor{};
  EnglishFont() {
    for (int c = 0; c < 256; ++c)
      for (int r = 0; r < 16; ++r)
        glyphs[16 * c + r] =
            c == ' ' ? 0 : static_cast<uint8_t>(r == 0 ? c : (c * 13 + r * 29) % 255);
    descriptor.glyphs = glyphs.data();
  }
  Cell glyph(uint8_t c) const {
    Cell g;
    std::memcpy(g.data(), &glyphs[16 * c], 16);
    return g;
  }
};

// The bytes of one plane in the 16 pixel rows of a planar cell.
inline Cell planecell(int plane, int16_t column, int16_t row) {
  Cell b;
  for (int y = 0; y < 16; ++y)
    b[y] = vga_plane_byte(plane, static_cast<uint16_t>(hanrowoffset[row] + y * hancols + column));
  return b;
}

// The 16 bytes of a Hercules cell, top pixel row first.
inline Cell herccell(int16_t column, int16_t row) {
  Cell b;
  for (int y = 0; y < 16; ++y)
    b[y] = peekb(0xb000,
                 static_cast<uint16_t>(herc_rowaddr(static_cast<int16_t>(16 * row + y)) + column));
  return b;
}

// Colours that mark every cell the engine draws on a cleared screen: on EGA/VGA, foreground
// 15 over background 1 opaque puts FFh in every row of plane 0 and the glyph in plane 1; on
// Hercules, colour 0 opaque puts the inverted glyph, never all zero, into the cell.
inline void usemarkingcolours() {
  hansetwritemode(WRITE_OPAQUE);
  hansetcolor(hanadapter == ADAPTER_HERCULES ? 0 : 15);
  hansetbkcolor(1);
}

// The glyph drawn in a cell under the marking colours, or nothing when it was not drawn.
inline std::optional<Cell> drawncell(int16_t column, int16_t row) {
  if (hanadapter == ADAPTER_HERCULES) {
    Cell b = herccell(column, row);
    bool drawn = false;
    for (uint8_t& v : b) {
      drawn |= v != 0;
      v = static_cast<uint8_t>(~v);
    }
    if (!drawn) return std::nullopt;
    return b;
  }
  for (uint8_t v : planecell(0, column, row))
    if (v != 0xff) return std::nullopt;
  return planecell(1, column, row);
}

// The two halves of a 16x16 glyph.
inline Cell lefthalf(const uint8_t* glyph32) {
  Cell c;
  for (int y = 0; y < 16; ++y) c[y] = glyph32[2 * y];
  return c;
}
inline Cell righthalf(const uint8_t* glyph32) {
  Cell c;
  for (int y = 0; y < 16; ++y) c[y] = glyph32[2 * y + 1];
  return c;
}

// The number of drawn cells on the whole screen.
inline int drawncells() {
  int n = 0;
  for (int16_t r = 0; r < hanrows; ++r)
    for (int16_t c = 0; c < hancols; ++c) n += drawncell(c, r).has_value();
  return n;
}

// A modelled card in a mode, fonts that tell their glyphs, a cleared page, and the text
// position put back afterwards.
class TextTest : public VideoTest {
 public:
  using VideoTest::vgapixel;

 protected:
  void SetUp() override {
    VideoTest::SetUp();
    savedpos = hantextpos;
    hansetfont(&korean.descriptor);
    hansetengfont(&english.descriptor);
    hanresethanstyle();
    hanresetengstyle();
    hanresetcursorstyle();
  }
  void TearDown() override {
    hantextpos = savedpos;
    VideoTest::TearDown();
  }
  static void startvga() { start(VideoCard::vga, 18); }
  static void starthercules(int16_t mode = MODE_SETHERC640) { start(VideoCard::hercules, mode); }

  // Whether the cell shows English glyph c / a half of the two-byte character (first,
  // second) drawn at column.
  ::testing::AssertionResult showsenglish(int16_t column, int16_t row, uint8_t c) const {
    const std::optional<Cell> cell = drawncell(column, row);
    if (!cell) return ::testing::AssertionFailure() << "cell " << column << "," << row << " blank";
    if (*cell != english.glyph(c))
      return ::testing::AssertionFailure()
             << "cell " << column << "," << row << " not glyph " << int{c};
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult showskorean(int16_t column, int16_t row, uint8_t first,
                                         uint8_t second) const {
    uint8_t glyph[32];
    hancomposeglyph(first, second, glyph);
    const std::optional<Cell> l = drawncell(column, row);
    const std::optional<Cell> r = drawncell(static_cast<int16_t>(column + 1), row);
    if (!l || !r)
      return ::testing::AssertionFailure() << "cells at " << column << "," << row << " blank";
    if (*l != lefthalf(glyph) || *r != righthalf(glyph))
      return ::testing::AssertionFailure() << "cells at " << column << "," << row << " differ";
    return ::testing::AssertionSuccess();
  }

  synthetic::Font korean{0};
  EnglishFont english;

 private:
  HanTextPos savedpos{};
};

}  // namespace textscreen
