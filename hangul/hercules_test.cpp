// The Hercules back-end against the modelled card: the banks, write modes and fills.
#include "hangul/hercules.h"

#include <gtest/gtest.h>

#include <vector>

#include "hangul/testing/video_fixture.h"
#include "pc/hw/hercules.h"

namespace {

// Runs the Hercules routines on a modelled card and compares its page bytes with values worked out
// separately. Tests of drawing usually paint a patterned ground, copy the page, draw, and change
// the copy in the same way, so a stray write anywhere in the page shows up. The offset helper
// computes positions without calling herc_rowaddr, but it reads hancols, which the current mode or
// the test itself must have set.
class Herc : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    start(VideoCard::hercules, MODE_SETHERC640);
  }

  static void paintground() {
    // The i >> 8 term makes the banks differ: 7 * 0x2000 has a low byte of 0, so without it the
    // same position in all four banks would hold the same value.
    for (int i = 0; i < 0x8000; ++i) herc.page[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  }
  static std::vector<uint8_t> page() { return {herc.page.begin(), herc.page.begin() + 0x8000}; }
  // Offset of byte x of pixel row y, from the page layout.
  static int offset(int y, int x) { return (y % 4) * 0x2000 + (y / 4) * hancols + x; }
};

TEST_F(Herc, RowAddressesInterleaveFourBanks) {
  struct Case {
    int16_t cols, y;
    uint16_t addr;
  } cases[] = {
      {80, 0, 0x0000},
      {80, 1, 0x2000},
      {80, 3, 0x6000},
      {80, 4, 80},
      {80, 5, 0x2050},
      {80, 16, 320},
      {80, 399, 0x6000 + 99 * 80},
      {90, 4, 90},
      {90, 347, 0x6000 + 86 * 90},
      {90, 352, 88 * 90},
  };
  for (const Case& c : cases) {
    // herc_rowaddr takes its row length from this global, so setting it is enough to test 90
    // columns without changing the mode.
    hancols = c.cols;
    EXPECT_EQ(herc_rowaddr(c.y), c.addr) << c.cols << " " << c.y;
  }
}

TEST_F(Herc, WalkingDownARowMatchesTheRowAddress) {
  for (int16_t cols : {80, 90}) {
    hancols = cols;
    // Down to the last pixel row the clear reaches: 400 on 80 columns, 352 on 90.
    const int16_t last = cols == 80 ? 400 : 352;
    for (int16_t y = 0; y < last; ++y)
      ASSERT_EQ(herc_nextrow(herc_rowaddr(y)), herc_rowaddr(static_cast<int16_t>(y + 1))) << y;
    // The pixel row after row 3 of a text row lies in bank 0, hancols bytes on.
    EXPECT_EQ(herc_nextrow(0x6000 + 5), cols + 5);
  }
}

TEST_F(Herc, GlyphsInEveryWriteModeAndColour) {
  constexpr uint8_t glyph[32] = {0x80, 0x01, 0xc3, 0x3c, 0xff, 0x00, 0x00, 0xff, 0x5a, 0xa5, 0x18,
                                 0x81, 0x7e, 0xe7, 0x0f, 0xf0, 0x01, 0x80, 0x33, 0xcc, 0x00, 0x00,
                                 0xff, 0xff, 0x24, 0x42, 0x99, 0x66, 0x10, 0x08, 0xaa, 0x55};
  const int column = 41, row = 7;
  // Only -1 stores opaquely; the other modes in this range must all OR alike.
  for (int16_t mode = -1; mode <= 4; ++mode)
    for (int16_t count : {16, 32})
      for (int16_t colour : {1, 15, 0, 0x100}) {  // 0x100: a low byte of 0 draws dark
        // The ground is repainted for each combination because ORing onto an earlier result would
        // hide missing pixels.
        paintground();
        const std::vector<uint8_t> before = page();
        hansetwritemode(mode);
        herc_putglyph(column, row, glyph, count, colour);
        std::vector<uint8_t> expected = before;
        const bool dark = (colour & 0xff) == 0, opaque = mode == -1;
        for (int dy = 0; dy < 16; ++dy)
          for (int half = 0; half < (count == 32 ? 2 : 1); ++half) {
            const int off = offset(16 * row + dy, column + half);
            // A wide glyph alternates left and right bytes, so row dy is at 2 * dy and 2 * dy + 1.
            // For count 16 only the first 16 bytes of the array are used.
            const uint8_t g = count == 32 ? glyph[2 * dy + half] : glyph[dy];
            const uint8_t b = dark ? static_cast<uint8_t>(~g) : g;
            // A lit 16x16 glyph is stored in every mode; the rest store only when opaque.
            const bool store = opaque || (count == 32 && !dark);
            expected[off] = store ? b : static_cast<uint8_t>(before[off] | b);
          }
        ASSERT_EQ(page(), expected)
            << "mode " << mode << " count " << count << " colour " << colour;
      }
}

TEST_F(Herc, DarkOpaqueNarrowGlyphLeavesTheInvertedGlyph) {
  // The twelve bytes not listed are zero, so drawing in colour 0 must light those rows completely.
  const uint8_t glyph[16] = {0x18, 0x24, 0x42, 0x81};
  hansetwritemode(-1);
  herc_putglyph(0, 1, glyph, 16, 0);
  for (int dy = 0; dy < 16; ++dy)
    for (int dx = 0; dx < 8; ++dx)
      EXPECT_EQ(hercpixel(dx, 16 + dy), !(glyph[dy] >> (7 - dx) & 1)) << dx << "," << dy;
}

TEST_F(Herc, FillsLightForAnyNonZeroColourAndDarkForZero) {
  for (int16_t colour : {1, 7, -1, 0x100, 0}) {
    paintground();
    const std::vector<uint8_t> before = page();
    // Row 5 is in bank 1 and row 42 in bank 2, so the fill starts and ends inside a group of four
    // and wraps to bank 0 on the way.
    herc_fillrows(2, 5, 10, 42, colour);
    std::vector<uint8_t> expected = before;
    for (int y = 5; y <= 42; ++y)
      for (int x = 2; x <= 10; ++x) expected[offset(y, x)] = colour ? 0xff : 0x00;
    ASSERT_EQ(page(), expected) << colour;
  }
}

TEST_F(Herc, BarCoversWholeTextCells) {
  paintground();
  herc_bar(79, 24, 79, 24, 1);
  for (int y = 384; y < 400; ++y) EXPECT_EQ(herc.page[offset(y, 79)], 0xff) << y;
  // Pixel row 383 belongs to the text row above. The ground there is 0x76, so 0xff would mean that
  // the bar began too early.
  EXPECT_NE(herc.page[offset(383, 79)], 0xff);
}

TEST_F(Herc, ClearDarkensOnePixelRowBelowTheLastTextRow) {
  for (int16_t mode : {MODE_HERC640, MODE_HERC720}) {
    hansetmode(mode);
    // The page starts fully lit so that each byte the clear reaches, and each one it must leave,
    // can be told apart.
    std::fill(herc.page.begin(), herc.page.end(), 0xff);
    herc_clear();
    const int last = 16 * hanrows;  // 400 or 352, in bank 0
    for (int y = 0; y <= last; ++y)
      for (int x = 0; x < hancols; ++x) ASSERT_EQ(herc.page[offset(y, x)], 0) << y;
    EXPECT_EQ(herc.page[offset(last + 1, 0)], 0xff);
    EXPECT_EQ(herc.page[offset(last, hancols)], 0xff);
  }
}

TEST_F(Herc, SaveAndRestoreRoundTripsPixelExact) {
  struct Case {
    int16_t x1, y1, x2, y2;
    bool rows;
  } cases[] = {{0, 0, 79, 24, false},
               {10, 3, 42, 17, false},
               {3, 1, 3, 1, false},
               {1, 3, 70, 398, true},
               {79, 399, 79, 399, true}};
  for (const Case& c : cases) {
    paintground();
    const std::vector<uint8_t> original = page();
    // Cases given in text cells cover 16 pixel rows per cell row; the others already count pixel
    // rows.
    const int h = c.rows ? c.y2 - c.y1 + 1 : 16 * (c.y2 - c.y1 + 1);
    std::vector<uint8_t> image(static_cast<size_t>((c.x2 - c.x1 + 1) * h));
    if (!c.rows) {
      EXPECT_EQ(hanimagesize(c.x1, c.y1, c.x2, c.y2), image.size());
    }
    (c.rows ? herc_getrows : herc_getimage)(c.x1, c.y1, c.x2, c.y2, image.data());
    // Lighting the screen between save and restore means that the original bytes can only come
    // from the image, and anything outside the rectangle must still read 0xff.
    herc_fillrows(0, 0, 79, 399, 1);
    (c.rows ? herc_putrows : herc_putimage)(c.x1, c.y1, c.x2, c.y2, image.data());
    const int top = c.rows ? c.y1 : 16 * c.y1;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 80; ++x) {
        const bool inside = x >= c.x1 && x <= c.x2 && y >= top && y < top + h;
        ASSERT_EQ(herc.page[offset(y, x)], inside ? original[offset(y, x)] : 0xff) << x << "," << y;
      }
  }
}

TEST_F(Herc, SavedRowsAreTheRowsBytesTopDown) {
  paintground();
  uint8_t image[3 * 5];
  // Rows 2 to 6 cross from bank 3 to bank 0 between rows 3 and 4, so the saved order is by pixel
  // row and not by address.
  herc_getrows(4, 2, 6, 6, image);
  for (int y = 2; y <= 6; ++y)
    for (int x = 4; x <= 6; ++x) EXPECT_EQ(image[(y - 2) * 3 + x - 4], herc.page[offset(y, x)]);
}

TEST_F(Herc, SetUpsProgramTheCrtcAndShowGraphics) {
  struct Case {
    int16_t mode;
    std::vector<uint8_t> crtc;
    int width, height;
  } cases[] = {
      {MODE_SETHERC720,
       {0x35, 0x2d, 0x2e, 0x07, 0x5b, 0x02, 0x57, 0x57, 0x02, 0x03, 0, 0, 0, 0},
       720,
       348},
      {MODE_SETHERC640,
       {0x31, 0x28, 0x29, 0x08, 0x68, 0x02, 0x64, 0x65, 0x02, 0x03, 0, 0},
       640,
       400},
  };
  for (const Case& c : cases) {
    video_reset(VideoCard::hercules);
    // The marker must survive the 640x400 set-up, whereas the 720x348 set-up writes all fourteen
    // registers and replaces it with 0.
    herc.crtc[12] = 0x12;  // the 640x400 set-up leaves the start address alone
    std::fill(herc.page.begin(), herc.page.end(), 0xff);
    hansetmode(c.mode);
    for (size_t i = 0; i < c.crtc.size(); ++i) EXPECT_EQ(herc.crtc[i], c.crtc[i]) << i;
    if (c.mode == MODE_SETHERC640) {
      EXPECT_EQ(herc.crtc[12], 0x12);
    }
    // Both set-ups end at the same value: the 640x400 one ORs display enable into its table value,
    // 0x02 | 0x08.
    EXPECT_EQ(herc.mode, 0x0a);
    // Removes the marker so that the display is examined with a start address of 0 in both cases.
    herc.crtc[12] = 0;
    const HerculesDisplay d = hercules_display();
    EXPECT_TRUE(d.graphics);
    EXPECT_TRUE(d.enabled);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(herc.page[offset(16 * hanrows, hancols - 1)], 0) << "cleared";
  }
}

TEST_F(Herc, CloseReturnsToTextModeSeven) {
  herc_close();
  EXPECT_EQ(hangetmode(), 7);
  // Closing goes through hansetmode, so the adapter and the cell counts change along with the mode
  // number.
  EXPECT_EQ(hanadapter, ADAPTER_EGAVGA);
  EXPECT_EQ(hancols, 80);
  EXPECT_EQ(hanrows, 25);
}

}  // namespace
