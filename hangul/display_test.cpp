// Mode selection and the display state on both cards.
#include "hangul/display.h"

#include <gtest/gtest.h>

#include <vector>

#include "hangul/egavga.h"
#include "hangul/hercules.h"
#include "hangul/testing/video_fixture.h"
#include "pc/cpu.h"

namespace {

// Records the INT 10h calls a test makes and passes them on to the BIOS.
struct BiosLog {
  // Static because an interrupt handler is a plain function and cannot carry an object.
  static inline std::vector<Regs> calls;
  static inline InterruptHandler bios = nullptr;
  // Stores a copy before the BIOS runs, so the log shows the registers as the caller set them.
  static void record(Regs& r) {
    calls.push_back(r);
    if (bios) bios(r);
  }
  // Create it after start(), or the mode set there is logged as well. Only one may live at a time:
  // a second would save record itself as the BIOS, and record would then call itself without end.
  BiosLog() {
    calls.clear();
    bios = getvector(0x10);
    setvector(0x10, record);
  }
  ~BiosLog() { setvector(0x10, bios); }
};

class Display : public VideoTest {};

TEST_F(Display, EveryModeCodeSetsItsGeometryAndAdapter) {
  struct Case {
    int16_t code;
    int16_t cols, rows;
    int step;  // 0: geometry unchanged
    int16_t adapter;
    bool bios;  // INT 10h function 00h with AL = the code
    VideoCard card;
  } cases[] = {
      {18, 80, 30, 1280, 0, true, VideoCard::vga},
      {37, 80, 30, 1280, 0, true, VideoCard::vga},
      {16, 80, 22, 1280, 0, true, VideoCard::vga},
      {14, 80, 13, 1280, 0, true, VideoCard::vga},
      {41, 100, 38, 1600, 0, true, VideoCard::vga},
      {-1, 80, 30, 1280, 0, false, VideoCard::vga},
      {-2, 100, 38, 1600, 0, false, VideoCard::vga},
      {-3, 90, 22, 360, 1, false, VideoCard::hercules},
      {-5, 90, 22, 360, 1, false, VideoCard::hercules},
      {-4, 80, 25, 320, 1, false, VideoCard::hercules},
      {-6, 80, 25, 320, 1, false, VideoCard::hercules},
      {3, 0, 0, 0, 0, true, VideoCard::vga},
      {7, 0, 0, 0, 0, true, VideoCard::hercules},
      {0x13, 0, 0, 0, 0, true, VideoCard::vga},
  };
  for (const Case& c : cases) {
    start(c.card, -4);  // a geometry that none of the planar modes shares
    // Wrong values put in beforehand: a planar or text mode must reset the adapter, and each
    // offset that hansetmode leaves alone still reads 0xbeef.
    hanadapter = 1;
    hanrowoffset.fill(0xbeef);
    BiosLog log;
    hansetmode(c.code);
    EXPECT_EQ(hangetmode(), c.code);
    EXPECT_EQ(hanadapter, c.adapter) << c.code;
    // With step 0 the 80 by 25 geometry of mode -4 must survive.
    const int16_t cols = c.step ? c.cols : 80, rows = c.step ? c.rows : 25;
    EXPECT_EQ(hancols, cols) << c.code;
    EXPECT_EQ(hanrows, rows) << c.code;
    for (int r = 0; r < maxtextrows; ++r) {
      // Rows past the mode's last one keep the marker too: mode 14 writes offsets 0 to 15360 for
      // rows 0 to 12 and leaves rows 13 to 37.
      const int expected = !c.step ? 0xbeef : r < rows ? r * c.step : 0xbeef;
      EXPECT_EQ(hanrowoffset[r], expected) << c.code << " row " << r;
    }
    // Stops the test on a wrong count, so calls[0] below exists. The Hercules set-ups -5 and -6
    // must make no BIOS call either.
    ASSERT_EQ(log.calls.size(), c.bios ? 1u : 0u) << c.code;
    if (c.bios) {
      EXPECT_EQ(log.calls[0].ax, static_cast<uint8_t>(c.code)) << c.code;
    }
  }
}

TEST_F(Display, PageDescriptionsTouchNoPortAndNoBios) {
  for (int16_t code : {-1, -2, -3, -4}) {
    // Each code starts from a mode of the other adapter, so the call has a real change of state to
    // make while the hardware stays untouched. Codes -5 and -6 are left out because they program
    // the card.
    start(code <= -3 ? VideoCard::hercules : VideoCard::vga, code <= -3 ? 18 : -6);
    BiosLog log;
    const uint32_t changes = video_changes();
    hansetmode(code);
    EXPECT_EQ(video_changes(), changes) << code;
    EXPECT_TRUE(log.calls.empty()) << code;
  }
}

TEST_F(Display, TextModeKeepsTheGraphicsGeometry) {
  start(VideoCard::vga, 16);
  hansetmode(3);
  EXPECT_EQ(hanadapter, 0);
  EXPECT_EQ(hancols, 80);
  EXPECT_EQ(hanrows, 22);
  // Row 21 of mode 16 lies at 21 * 1280.
  EXPECT_EQ(hanrowoffset[21], 26880);
}

TEST_F(Display, CloseGraphReturnsToTheAdaptersTextMode) {
  struct Case {
    VideoCard card;
    int16_t mode, textmode;
  } cases[] = {{VideoCard::vga, 18, 3}, {VideoCard::hercules, -6, 7}};
  // Text modes 3 and 7 both leave hanadapter at 0, so the Hercules row also shows the adapter
  // being reset from 1.
  for (const Case& c : cases) {
    start(c.card, c.mode);
    BiosLog log;
    hanclosegraph();
    EXPECT_EQ(hangetmode(), c.textmode);
    EXPECT_EQ(hanadapter, 0);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].ax, c.textmode);
  }
}

TEST_F(Display, ClearColourIsKeptForTheClear) {
  hansetclearcolor(7);
  EXPECT_EQ(hangetclearcolor(), 7);
  EXPECT_EQ(hanclearcolor, 7);
}

TEST_F(Display, ImageSizeCountsPlanesOnlyOnEgaVga) {
  struct Case {
    int16_t adapter, x1, y1, x2, y2;
    uint32_t size;
  } cases[] = {
      {0, 5, 5, 5, 5, 64},      {1, 5, 5, 5, 5, 16},       {0, 0, 0, 79, 29, 153600},
      {1, 0, 0, 79, 24, 32000}, {0, 0, 0, 99, 37, 243200}, {1, 0, 0, 89, 21, 31680},
  };
  for (const Case& c : cases) {
    // No mode is set, since the size depends only on the adapter and the corners. For the full 100
    // by 38 page that is 100 * 608 * 4 = 243200.
    hanadapter = c.adapter;
    EXPECT_EQ(hanimagesize(c.x1, c.y1, c.x2, c.y2), c.size);
  }
}

// Each dispatcher reaches the adapter hanadapter names: a bar, a save and a restore.
TEST_F(Display, DispatchersFollowTheAdapter) {
  struct Case {
    VideoCard card;
    int16_t mode;
    bool (*lit)(int x, int y);
  } cases[] = {
      {VideoCard::vga, 18, [](int x, int y) { return vgapixel(x, y) == 9; }},
      {VideoCard::hercules, -6, [](int x, int y) { return hercpixel(x, y); }},
  };
  for (const Case& c : cases) {
    start(c.card, c.mode);
    hanbar(2, 1, 3, 1, 9);
    hanbarrows(10, 5, 10, 6, 9);
    // Cells 2 to 3 of text row 1 cover x 16 to 31 and y 16 to 31; column 10 in pixel rows 5 to 6
    // covers x 80 to 87. The corners must be lit, and the pixels just outside must not.
    EXPECT_TRUE(c.lit(16, 16) && c.lit(31, 31) && c.lit(80, 5) && c.lit(87, 6));
    EXPECT_FALSE(c.lit(15, 16) || c.lit(32, 16) || c.lit(80, 7));
    std::vector<uint8_t> image(hanimagesize(2, 1, 3, 1));
    hangetimage(2, 1, 3, 1, image.data());
    // One cell's size over its 16 pixel rows gives the bytes of one row, here doubled for two
    // rows: 64 / 16 * 2 = 8 on VGA and 16 / 16 * 2 = 2 on Hercules.
    std::vector<uint8_t> rows(hanimagesize(10, 0, 10, 0) / 16 * 2);
    hangetimagerows(10, 5, 10, 6, rows.data());
    // Clearing between save and restore means that pixels lit afterwards can only come from the
    // two buffers.
    hancleardevice();
    EXPECT_FALSE(c.lit(16, 16) || c.lit(80, 5));
    hanputimage(2, 1, 3, 1, image.data());
    hanputimagerows(10, 5, 10, 6, rows.data());
    EXPECT_TRUE(c.lit(16, 16) && c.lit(31, 31) && c.lit(80, 5) && c.lit(87, 6));
  }
}

TEST_F(Display, AdapterTableHoldsBothBackEndsPerSlot) {
  // putglyph is checked by address because the tests above never call it; the drawing test goes
  // through the bar, image and clear slots.
  EXPECT_EQ(adaptertable.putglyph[0], egavga_putglyph);
  EXPECT_EQ(adaptertable.putglyph[1], herc_putglyph);
  EXPECT_EQ(adaptertable.closegraph[0], egavga_close);
  EXPECT_EQ(adaptertable.closegraph[1], herc_close);
}

}  // namespace
