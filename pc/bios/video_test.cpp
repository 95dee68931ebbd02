// The video BIOS: power-on, mode sets, the DAC and the geometry of every mode.
#include "pc/bios/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "pc/hw/hercules.h"
#include "pc/hw/memory.h"
#include "pc/hw/ports.h"
#include "pc/hw/vga.h"

namespace {

int pixel(int x, int y, int line_bytes) {
  const auto off = static_cast<uint16_t>(y * line_bytes + x / 8);
  int c = 0;
  for (int p = 0; p < 4; ++p) c |= (vga_plane_byte(p, off) >> (7 - x % 8) & 1) << p;
  return c;
}

void fill_planes(uint32_t packed) {
  vga.planes.fill(packed);
}

class VideoBiosTest : public ::testing::Test {
 protected:
  void SetUp() override { video_reset(VideoCard::vga); }
  void TearDown() override { video_reset(VideoCard::vga); }
};

TEST_F(VideoBiosTest, PowerOnIsTextModeThree) {
  const Regs r = int10(0x0f00);
  EXPECT_EQ(r.al(), 0x03);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_EQ(r.bh(), 0);
  EXPECT_FALSE(vga.window) << "text mode maps B8000h, not A0000h";
}

TEST_F(VideoBiosTest, ModeTwelveLoadsTheStandardRegisters) {
  // The planes start non-zero, so the zero checks at both ends of the 64 KB show that the mode set
  // cleared them.
  fill_planes(0x12345678);
  int10(0x0012);
  const std::array<uint8_t, 9> gc = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0f, 0xff};
  for (uint8_t i = 0; i < 9; ++i) {
    outp(0x3ce, i);
    EXPECT_EQ(inp(0x3cf), gc[i]) << "graphics register " << int{i};
  }
  // The first value is the reset register, left at 03h once the sequencer runs again; the other
  // four come from the mode table.
  const std::array<uint8_t, 5> seq = {0x03, 0x01, 0x0f, 0x00, 0x06};
  for (uint8_t i = 0; i < 5; ++i) {
    outp(0x3c4, i);
    EXPECT_EQ(inp(0x3c5), seq[i]) << "sequencer register " << int{i};
  }
  const std::array<uint8_t, 16> palette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                           0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f};
  // BX = i selects the register in BL and passes BH as 0, so every non-zero entry must really come
  // from the service.
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(int10(0x1007, i).bh(), palette[i]) << int{i};
  EXPECT_EQ(inp(0x3cc), 0xe3);
  EXPECT_EQ(vga.planes[0], 0u);
  EXPECT_EQ(vga.planes[0xffff], 0u);
  EXPECT_TRUE(vga.window);
}

TEST_F(VideoBiosTest, DefaultDacIsTheEgaColourSet) {
  // The published default colours of the 16-colour modes, by DAC register.
  struct Case {
    uint8_t reg, r, g, b;
  };
  constexpr Case kCases[] = {
      {0x00, 0x00, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x2a}, {0x06, 0x2a, 0x2a, 0x00},
      {0x07, 0x2a, 0x2a, 0x2a}, {0x14, 0x2a, 0x15, 0x00}, {0x38, 0x15, 0x15, 0x15},
      {0x39, 0x15, 0x15, 0x3f}, {0x3e, 0x3f, 0x3f, 0x15}, {0x3f, 0x3f, 0x3f, 0x3f},
      {0x40, 0x00, 0x00, 0x00}, {0xff, 0x00, 0x00, 0x00},
  };
  int10(0x0012);
  for (const Case& c : kCases) {
    const Regs r = int10(0x1015, c.reg);
    EXPECT_EQ(r.dh(), c.r) << int{c.reg};
    EXPECT_EQ(r.ch(), c.g) << int{c.reg};
    EXPECT_EQ(r.cl(), c.b) << int{c.reg};
  }
}

TEST_F(VideoBiosTest, TwoHundredLineModesUseTheCgaColours) {
  int10(0x000e);
  // Palette entry 6 stays 6 here, where mode 12h has 14h, because the brown is made in the DAC.
  // Entry 8 points at DAC register 10h, the dark grey checked below.
  EXPECT_EQ(int10(0x1007, 0x06).bh(), 0x06);
  EXPECT_EQ(int10(0x1007, 0x08).bh(), 0x10);
  const Regs brown = int10(0x1015, 0x06);
  EXPECT_EQ(brown.dh() << 16 | brown.ch() << 8 | brown.cl(), 0x2a1500);
  const Regs grey = int10(0x1015, 0x10);
  EXPECT_EQ(grey.dh() << 16 | grey.ch() << 8 | grey.cl(), 0x151515);
}

TEST_F(VideoBiosTest, EveryModeRecordsItsGeometry) {
  struct Case {
    uint8_t mode, columns, rows, char_height;
    uint16_t page_size;
    bool window;
  };
  constexpr Case kCases[] = {
      {0x00, 40, 25, 16, 0x0800, false}, {0x03, 80, 25, 16, 0x1000, false},
      {0x07, 80, 25, 16, 0x1000, false}, {0x0d, 40, 25, 8, 0x2000, true},
      {0x0e, 80, 25, 8, 0x4000, true},   {0x0f, 80, 25, 14, 0x8000, true},
      {0x10, 80, 25, 14, 0x8000, true},  {0x11, 80, 30, 16, 0xa000, true},
      {0x12, 80, 30, 16, 0xa000, true},  {0x25, 80, 30, 16, 0xa000, true},
      {0x29, 100, 37, 16, 0xea60, true},
  };
  // The modes follow each other without a reset, so each set must replace all that the previous
  // one recorded.
  for (const Case& c : kCases) {
    int10(c.mode);
    const Regs r = int10(0x0f00);
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), c.columns) << int{c.mode};
    EXPECT_EQ(peekb(0x40, 0x49), c.mode);
    EXPECT_EQ(peekw(0x40, 0x4a), c.columns) << int{c.mode};
    EXPECT_EQ(peekw(0x40, 0x4c), c.page_size) << int{c.mode};
    EXPECT_EQ(peekb(0x40, 0x84), c.rows - 1) << int{c.mode};
    EXPECT_EQ(peekw(0x40, 0x85), c.char_height) << int{c.mode};
    EXPECT_EQ(vga.window, c.window) << int{c.mode};
  }
}

TEST_F(VideoBiosTest, UnknownModeChangesNothing) {
  int10(0x0012);
  // A marker in video memory shows that a refused mode does not clear the screen either.
  vga.planes[5] = 0xffffffff;
  for (uint16_t mode : {0x13, 0x04, 0x6a, 0x7f}) {
    int10(mode);
    EXPECT_EQ(int10(0x0f00).al(), 0x12) << mode;
  }
  EXPECT_EQ(vga.planes[5], 0xffffffffu);
}

TEST_F(VideoBiosTest, BitSevenKeepsVideoMemoryAndShowsInGetMode) {
  int10(0x0012);
  vga.planes[7] = 0x01020304;
  // 92h is mode 12h with bit 7 set, so the marker survives; the plain 12h below wipes it.
  int10(0x0092);
  EXPECT_EQ(vga.planes[7], 0x01020304u);
  EXPECT_EQ(int10(0x0f00).al(), 0x92);
  int10(0x0012);
  EXPECT_EQ(vga.planes[7], 0u);
  EXPECT_EQ(int10(0x0f00).al(), 0x12);
}

TEST_F(VideoBiosTest, ScrollClearOfTheLibrarysWindowBlanksTheWholeScreen) {
  // The display library asks for rows 0 to 2 * rows - 1; the BIOS clips the window to the
  // screen's last row, so every pixel row of every mode takes the colour.
  struct Case {
    uint8_t mode;
    int rows_asked, columns, lines;
  };
  constexpr Case kCases[] = {
      {0x12, 30, 80, 480},
      {0x25, 30, 80, 480},
      {0x10, 22, 80, 350},
      {0x0e, 13, 80, 200},
  };
  for (const Case& c : kCases) {
    int10(c.mode);
    // For mode 12h DX is 3B4Fh: row 59 is clipped to 29, and column 79 is already the last. AL = 0
    // blanks the whole window with colour 7.
    int10(0x0600, 0x0700, 0x0000,
          static_cast<uint16_t>((2 * c.rows_asked - 1) << 8 | (c.columns - 1)));
    for (int y : {0, c.lines / 2, c.lines - 1})
      for (int x : {0, 321, c.columns * 8 - 1})
        EXPECT_EQ(pixel(x, y, c.columns), 7) << int{c.mode} << " " << x << "," << y;
    // The line just past the screen still lies in the 64 KB window, so a row too many would show
    // here.
    EXPECT_EQ(pixel(0, c.lines, c.columns), 0) << int{c.mode} << ": below the screen";
  }
}

TEST_F(VideoBiosTest, ModeTwentyNineClearsItsThirtySevenCellRows) {
  int10(0x0029);
  int10(0x0600, 0x0900, 0x0000, (2 * 38 - 1) << 8 | 99);
  EXPECT_EQ(pixel(799, 591, 100), 9);
  EXPECT_EQ(pixel(0, 592, 100), 0) << "the last 8 lines are outside the BIOS's rows";
}

TEST_F(VideoBiosTest, ScrollBlanksOnlyItsWindowInCharacterCells) {
  int10(0x0012);
  int10(0x0600, 0x0c00, 0x0102, 0x0103);  // row 1, columns 2-3: lines 16-31, bytes 2-3
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const bool inside = y >= 16 && y < 32 && x >= 16 && x < 32;
      ASSERT_EQ(pixel(x, y, 80), inside ? 12 : 0) << x << "," << y;
    }
}

TEST_F(VideoBiosTest, ScrollMovesRowsThroughTheLatches) {
  int10(0x000e);                          // 8-line cells
  int10(0x0600, 0x0500, 0x0000, 0x0000);  // row 0, column 0 colour 5
  int10(0x0600, 0x0300, 0x0200, 0x0200);  // row 2, column 0 colour 3
  // Row 1, still blank, moves to row 0 and replaces colour 5; row 2 with colour 3 moves to row 1;
  // row 2 is then blanked with colour 14.
  int10(0x0601, 0x0e00, 0x0000, 0x0200);  // up one row within rows 0-2
  EXPECT_EQ(pixel(0, 0, 80), 0);
  EXPECT_EQ(pixel(7, 15, 80), 3);
  EXPECT_EQ(pixel(0, 16, 80), 14);
  EXPECT_EQ(pixel(0, 23, 80), 14);
  EXPECT_EQ(pixel(0, 24, 80), 0) << "row 3 is outside the window";

  // Colour 3 returns from row 1 to row 2 and row 0 is blanked with colour 1. Copying in the wrong
  // order would spread one row over the window.
  int10(0x0701, 0x0100, 0x0000, 0x0200);  // and down again
  EXPECT_EQ(pixel(0, 0, 80), 1);
  EXPECT_EQ(pixel(0, 16, 80), 3);
}

TEST_F(VideoBiosTest, ScrollLeavesTheWriteRegistersAtTheirDefaults) {
  int10(0x0012);
  // Each of these settings would spoil the blanking if scroll did not replace it. A Bit Mask of
  // 0Fh would limit it to the right half of each byte, and a Map Mask of 03h to planes 0 and 1, so
  // that colour 15 would come out as 3.
  outpw(0x3ce, 0x1803);
  outpw(0x3ce, 0x0f08);
  outpw(0x3c4, 0x0302);
  outpw(0x3ce, 0x0305);
  int10(0x0600, 0x0f00, 0x0000, 0x0000);
  EXPECT_EQ(pixel(0, 0, 80), 15);
  EXPECT_EQ(pixel(7, 15, 80), 15);
  EXPECT_EQ(vga.gc[3], 0x00);
  EXPECT_EQ(vga.gc[5], 0x00);
  EXPECT_EQ(vga.gc[8], 0xff);
  EXPECT_EQ(vga.seq[2], 0x0f);
}

TEST_F(VideoBiosTest, EmptyOrInvertedWindowsDoNothing) {
  int10(0x0012);
  // The three calls have top 5 above bottom 4, left 5 beyond right 4, and rows 32 to 48 on a
  // 30-row screen, which only clipping turns into an empty window.
  int10(0x0600, 0x0f00, 0x0500, 0x0400);
  int10(0x0600, 0x0f00, 0x0005, 0x0004);
  int10(0x0600, 0x0f00, 0x2000, 0x3000);  // entirely below the screen
  EXPECT_TRUE(std::all_of(vga.planes.begin(), vga.planes.end(), [](uint32_t q) { return q == 0; }));
}

TEST_F(VideoBiosTest, PaletteAndDacRegistersRoundTrip) {
  int10(0x0012);
  int10(0x1000, 0x3903);  // palette register 3 := 39h
  EXPECT_EQ(int10(0x1007, 0x0003).bh(), 0x39);
  // Bit 5 of the attribute index connects the palette to the display; if the service left it
  // clear, the screen would stay blank.
  EXPECT_EQ(vga.attr_index & 0x20, 0x20) << "the display has the palette back";
  int10(0x1000, 0x0f12);  // colour plane enable
  EXPECT_EQ(int10(0x1007, 0x0012).bh(), 0x0f);
  int10(0x1000, 0x2215);  // no such register
  // Register 15h is above the limit of 14h, so the call returns early and BH keeps the 55h passed
  // in.
  EXPECT_EQ(int10(0x1007, 0x5515).bh(), 0x55) << "BH untouched";

  // The components travel as DH = 1, CH = 2, CL = 3, so a swapped pair would show in the
  // read-back.
  int10(0x1010, 0x0014, 0x0203, 0x0100);
  const Regs r = int10(0x1015, 0x0014);
  EXPECT_EQ(r.dh(), 0x01);
  EXPECT_EQ(r.ch(), 0x02);
  EXPECT_EQ(r.cl(), 0x03);
  int10(0x1010, 0x0115, 0xffff, 0xff00);  // only BL selects the register; 6 bits each
  EXPECT_EQ(vga.dac.rgb[0x15], (std::array<uint8_t, 3>{0x3f, 0x3f, 0x3f}));
}

TEST_F(VideoBiosTest, ModeChangesCountAsChanges) {
  const uint32_t before = video_changes();
  int10(0x0f00);
  // A mode query must not count as a change to the video state; a mode set must.
  EXPECT_EQ(video_changes(), before);
  int10(0x0012);
  EXPECT_NE(video_changes(), before);
}

class HerculesBiosTest : public ::testing::Test {
 protected:
  void SetUp() override { video_reset(VideoCard::hercules); }
  void TearDown() override { video_reset(VideoCard::vga); }
};

TEST_F(HerculesBiosTest, ModeSevenReturnsTheCardToText) {
  // Puts the card in graphics first, so the mode set has something to undo.
  outp(0x3b8, 0x0a);
  pokeb(0xb000, 0x2000, 0xff);
  int10(0x0007);
  EXPECT_EQ(herc.mode, 0x29);
  EXPECT_FALSE(hercules_display().graphics);
  EXPECT_EQ(hercules_display().width, 720);
  EXPECT_EQ(hercules_display().height, 350);
  EXPECT_EQ(peekw(0xb000, 0x0000), 0x0720);
  // 0FFEh is the last word of the 4 KB page, past the 4000 bytes the screen shows.
  EXPECT_EQ(peekw(0xb000, 0x0ffe), 0x0720);
  EXPECT_EQ(peekb(0xb000, 0x2000), 0xff) << "graphics banks beyond the text page stay";
  const Regs r = int10(0x0f00);
  EXPECT_EQ(r.al(), 0x07);
  EXPECT_EQ(r.ah(), 80);
}

TEST_F(HerculesBiosTest, OnlyModeSevenExistsAndThereAreNoPaletteServices) {
  int10(0x0012);
  EXPECT_EQ(int10(0x0f00).al(), 0x07);
  // Without a VGA the palette services return at once, so the caller's registers come back as they
  // were passed, here BH = 44h.
  const Regs r = int10(0x1007, 0x4403);
  EXPECT_EQ(r.bh(), 0x44);
  const Regs d = int10(0x1015, 0x0001, 0x1234, 0x5600);
  EXPECT_EQ(d.cx, 0x1234);
  EXPECT_EQ(d.dx, 0x5600);
}

TEST_F(HerculesBiosTest, ScrollInTextModeMovesCharacterWords) {
  pokew(0xb000, (1 * 80 + 4) * 2, 0x7041);  // 'A' at row 1, column 4
  // DX = 184Fh is row 24, column 79, so the window is the whole screen.
  int10(0x0601, 0x1f00, 0x0000, 0x184f);
  EXPECT_EQ(peekw(0xb000, 4 * 2), 0x7041);
  // Row 1 now holds what row 2 had, a blank with attribute 07h from the mode set. Only the freed
  // row 24 gets the new attribute 1Fh.
  EXPECT_EQ(peekw(0xb000, (1 * 80 + 4) * 2), 0x0720);
  EXPECT_EQ(peekw(0xb000, (24 * 80 + 79) * 2), 0x1f20);
}

}  // namespace
