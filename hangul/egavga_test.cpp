// The EGA/VGA back-end against the modelled card: write modes, fills and saved images.
#include "hangul/egavga.h"

#include <gtest/gtest.h>

#include <vector>

#include "hangul/testing/video_fixture.h"
#include "hangul/vgaregs.h"

namespace {

// Runs drawing, filling, saving and restoring on the modelled card and compares the result pixel
// by pixel with values worked out in plain arithmetic. SetUp starts a VGA in mode 18, 640 by 480
// in sixteen colours. paintground puts a known pattern straight into the planes, bypassing the
// graphics controller, and screen copies the pixels out, so a test can compare the picture before
// and after an operation. The card model in vga is shared state, and its registers are checked
// too, because each operation relies on what the last one left there.
class EgaVga : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    start(VideoCard::vga, 18);
  }

  // Every pixel a different-looking colour, so that a wrong combination shows.
  static void paintground() {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; x += 8) {
        const auto off = static_cast<uint16_t>(y * 80 + x / 8);
        uint32_t packed = 0;
        for (int i = 0; i < 8; ++i) {
          // Neighbouring pixels differ by 1 and neighbouring rows by 3, so a result shifted by a
          // pixel or a row shows up as a wrong colour.
          const int colour = (x + i + 3 * y) % 16;
          // Plane p occupies byte p of the packed word and the leftmost pixel is bit 7 of each
          // byte. Colour 5 at i = 0 therefore sets bits 7 and 23.
          for (int p = 0; p < 4; ++p)
            if (colour >> p & 1) packed |= 1u << (8 * p + 7 - i);
        }
        vga.planes[off] = packed;
      }
  }

  // Pixels are stored row by row, so (x, y) is found at y * 640 + x, the index the comparisons
  // use.
  static std::vector<int> screen() {
    std::vector<int> s;
    s.reserve(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) s.push_back(vgapixel(x, y));
    return s;
  }

  // Set/Reset is a parameter because the back-end does not reset it: a glyph leaves its own colour
  // there, while fills and restores do not write it.
  static void expectregistersleftforothers(uint8_t setreset) {
    EXPECT_EQ(vga.gc[GC_ENABLESETRESET], 0x00);
    EXPECT_EQ(vga.gc[GC_BITMASK], 0xff);
    EXPECT_EQ(vga.gc[GC_MODE], 0x00);
    EXPECT_EQ(vga.seq[SEQ_MAPMASK], 0x0f);
    EXPECT_EQ(vga.gc[GC_SETRESET], setreset);
  }
};

// Serves both sizes: count 16 takes the first sixteen bytes as one per row, count 32 takes all of
// them as a left and right byte per row.
constexpr uint8_t glyph32[32] = {0x80, 0x01, 0xc3, 0x3c, 0xff, 0x00, 0x00, 0xff, 0x5a, 0xa5, 0x18,
                                 0x81, 0x7e, 0xe7, 0x0f, 0xf0, 0x01, 0x80, 0x33, 0xcc, 0x00, 0x00,
                                 0xff, 0xff, 0x24, 0x42, 0x99, 0x66, 0x10, 0x08, 0xaa, 0x55};

// Needs dx and dy inside the glyph. For count 32, dx 10 and dy 1 pick glyph[3] = 0x3c, and
// shifting right by 7 - 2 = 5 leaves a set bit.
bool glyphbit(const uint8_t* glyph, int count, int dx, int dy) {
  const uint8_t b = count == 32 ? glyph[2 * dy + dx / 8] : glyph[dy];
  return b >> (7 - dx % 8) & 1;
}

TEST_F(EgaVga, GlyphsCombineWithTheScreenInEveryWriteMode) {
  struct Case {
    int16_t mode;
    int (*combine)(int old, int colour);  // for the glyph's pixels
  } cases[] = {
      {-1, [](int, int c) { return c; }},      {0, [](int, int c) { return c; }},
      {1, [](int o, int c) { return o ^ c; }}, {2, [](int o, int c) { return o | c; }},
      {3, [](int o, int c) { return o & c; }}, {4, [](int, int c) { return c; }},
  };
  // The cell's top left pixel is (296, 176), well inside the screen, so stray writes on any side
  // would be seen.
  const int column = 37, row = 11;
  for (const Case& c : cases) {
    for (int16_t count : {16, 32}) {
      paintground();
      const std::vector<int> before = screen();
      hansetwritemode(c.mode);
      hansetbkcolor(6);
      // The text engine loads Function Select around a string; replace when opaque.
      gcwrite(GC_FUNCTION, hanfunctionvalue(c.mode));
      egavga_putglyph(column, row, glyph32, count, 0x1a);  // only the low four bits count
      // egavga_putglyph does not touch Function Select, so the test puts it back itself.
      gcwrite(GC_FUNCTION, 0);
      const int width = count == 32 ? 16 : 8;
      const std::vector<int> after = screen();
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const int dx = x - 8 * column, dy = y - 16 * row;
          // Tested before glyphbit is called, which keeps the glyph index in range.
          const bool incell = dx >= 0 && dx < width && dy >= 0 && dy < 16;
          // A pixel keeps its old colour by default. Only mode -1 changes the clear bits of the
          // glyph, to the background colour 6; mode 4 also replaces, but just under the set bits.
          int expected = before[y * 640 + x];
          if (incell && glyphbit(glyph32, count, dx, dy))
            expected = c.combine(expected, 0x0a);
          else if (incell && c.mode == -1)
            expected = 6;
          ASSERT_EQ(after[y * 640 + x], expected)
              << "mode " << c.mode << " count " << count << " at " << x << "," << y;
        }
      expectregistersleftforothers(0x1a & 0x0f);
    }
  }
}

// A string's combination is loaded once around all its glyphs, so drawing one glyph must not
// disturb it.
TEST_F(EgaVga, GlyphLeavesFunctionSelectAsItWas) {
  gcwrite(GC_FUNCTION, 0x18);
  egavga_putglyph(0, 0, glyph32, 16, 3);
  EXPECT_EQ(vga.gc[GC_FUNCTION], 0x18);
}

TEST_F(EgaVga, GlyphRowsFollowTheRowOffsetsOfTheMode) {
  hansetmode(41);  // 100 bytes a pixel row
  hansetwritemode(-1);
  // Colour 15 sets a pixel in all four planes and background 0 clears it in all four, so plane 0
  // must equal the glyph bytes exactly.
  hansetbkcolor(0);
  // Column 99 is the last of the row, and the cell starts at 37 * 1600 + 99 = 59299. An offset
  // built with 80 bytes a row would land elsewhere.
  egavga_putglyph(99, 37, glyph32, 16, 15);
  for (int dy = 0; dy < 16; ++dy)
    EXPECT_EQ(vga_plane_byte(0, static_cast<uint16_t>(37 * 1600 + dy * 100 + 99)), glyph32[dy]);
}

TEST_F(EgaVga, FillsColourWholeBytesAndNothingElse) {
  paintground();
  const std::vector<int> before = screen();
  egavga_fillrows(3, 17, 9, 40, 0x2c);
  const std::vector<int> after = screen();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Horizontal limits are byte columns and vertical ones pixel rows, both inclusive: bytes 3
      // to 9 cover pixels 24 to 79.
      const bool inside = x >= 24 && x < 80 && y >= 17 && y <= 40;
      ASSERT_EQ(after[y * 640 + x], inside ? 0x0c : before[y * 640 + x]) << x << "," << y;
    }
  expectregistersleftforothers(vga.gc[GC_SETRESET]);
}

TEST_F(EgaVga, BarFillsWholeTextCells) {
  paintground();
  // Text rows 28 and 29 become pixel rows 448 to 479. The scan starts 8 rows higher and 24 pixels
  // further left to catch an overrun.
  egavga_bar(78, 28, 79, 29, 5);
  for (int y = 440; y < 480; ++y)
    for (int x = 600; x < 640; ++x)
      ASSERT_EQ(vgapixel(x, y), x >= 624 && y >= 448 ? 5 : (x + 3 * y) % 16);
}

TEST_F(EgaVga, SavedCellHoldsPlanesThreeToZeroPerRow) {
  paintground();
  // One byte wide, 16 pixel rows, 4 planes: 64 bytes.
  EXPECT_EQ(hanimagesize(5, 2, 5, 2), 64u);
  std::vector<uint8_t> image(64);
  egavga_getimage(5, 2, 5, 2, image.data());
  for (int dy = 0; dy < 16; ++dy)
    for (int p = 3; p >= 0; --p)
      EXPECT_EQ(image[4 * dy + (3 - p)],
                vga_plane_byte(p, static_cast<uint16_t>((32 + dy) * 80 + 5)));
  EXPECT_EQ(vga.gc[GC_READMAP], 0x0f & 0x03);  // the register holds two bits
}

TEST_F(EgaVga, SaveAndRestoreRoundTripsPixelExact) {
  struct Case {
    int16_t x1, y1, x2, y2;
    bool rows;  // pixel rows instead of text rows
  } cases[] = {{0, 0, 79, 29, false},
               {10, 3, 42, 17, false},
               {7, 5, 7, 5, false},
               {1, 3, 70, 471, true},
               {79, 479, 79, 479, true}};
  for (const Case& c : cases) {
    paintground();
    const std::vector<int> original = screen();
    // Height in pixel rows, whichever unit the case uses: text rows 3 to 17 give 16 * 15 = 240.
    const int h = c.rows ? c.y2 - c.y1 + 1 : 16 * (c.y2 - c.y1 + 1);
    // The full screen takes 80 * 480 * 4 = 153600 bytes, more than 16 bits can count.
    std::vector<uint8_t> image(static_cast<size_t>((c.x2 - c.x1 + 1) * h * 4));
    if (!c.rows) {
      EXPECT_EQ(hanimagesize(c.x1, c.y1, c.x2, c.y2), image.size());
    }
    (c.rows ? egavga_getrows : egavga_getimage)(c.x1, c.y1, c.x2, c.y2, image.data());
    // Overwrites everything, so the original pixels can come back only from the buffer, and pixels
    // outside the rectangle must stay 9.
    egavga_fillrows(0, 0, 79, 479, 9);
    (c.rows ? egavga_putrows : egavga_putimage)(c.x1, c.y1, c.x2, c.y2, image.data());
    const std::vector<int> restored = screen();
    const int top = c.rows ? c.y1 : 16 * c.y1, bottom = top + h - 1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= 8 * c.x1 && x < 8 * (c.x2 + 1) && y >= top && y <= bottom;
        ASSERT_EQ(restored[y * 640 + x], inside ? original[y * 640 + x] : 9) << x << "," << y;
      }
    expectregistersleftforothers(vga.gc[GC_SETRESET]);
  }
}

// The restore writes each plane's run under that plane's Map Mask, plane 3 first.
TEST_F(EgaVga, RestoreWritesTheRunsInPlaneOrderThreeToZero) {
  // Each byte has a different single bit, so a swapped plane order cannot pass: the first byte,
  // 0x08, must end in plane 3 as 1 << 3.
  const uint8_t image[4] = {0x08, 0x04, 0x02, 0x01};
  egavga_putrows(0, 0, 0, 0, image);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga_plane_byte(p, 0), 1 << p) << p;
}

TEST_F(EgaVga, ClearAsksTheBiosToBlankTheWholeScreenInTheClearColour) {
  // Static because a handler without captures can reach only variables of static storage.
  static Regs seen;
  static InterruptHandler bios;
  bios = getvector(0x10);
  setvector(0x10, [](Regs& r) {
    // Copied before the call is passed on, since the BIOS handler may change the registers.
    seen = r;
    bios(r);
  });
  paintground();
  hansetclearcolor(7);
  egavga_clear();
  // Unhooked before the checks, so a failing assertion cannot leave the hook installed.
  setvector(0x10, bios);
  EXPECT_EQ(seen.ax, 0x0600);
  EXPECT_EQ(seen.cx, 0x0000);
  // The 30 text rows are passed as 60 half-height ones, so the last is 2 * 30 - 1.
  EXPECT_EQ(seen.dh(), 59);
  EXPECT_EQ(seen.dl(), 79);
  EXPECT_EQ(seen.bh(), 7);
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 3) ASSERT_EQ(vgapixel(x, y), 7) << x << "," << y;
}

TEST_F(EgaVga, CloseReturnsToTextModeKeepingTheGeometry) {
  egavga_close();
  EXPECT_EQ(hangetmode(), 3);
  EXPECT_EQ(hanadapter, ADAPTER_EGAVGA);
  EXPECT_EQ(hancols, 80);
  // The geometry still describes the graphics screen, with 16 * 80 = 1280 bytes per text row.
  EXPECT_EQ(hanrows, 30);
  EXPECT_EQ(hanrowoffset[29], 29 * 1280);
}

}  // namespace
