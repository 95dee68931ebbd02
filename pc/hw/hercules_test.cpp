// The Hercules card model: geometry, banks, pages, configuration and the CRTC.
#include "pc/hw/hercules.h"

#include <gtest/gtest.h>

#include <array>

#include "pc/hw/memory.h"
#include "pc/hw/ports.h"

namespace {

// The two graphics set-ups of the display library: CRTC R0-R11 (R12, R13 stay 0), then the
// mode-control value.
constexpr std::array<uint8_t, 12> k720 = {0x35, 0x2d, 0x2e, 0x07, 0x5b, 0x02,
                                          0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
// R1 = 28h gives 40 words of 16 pixels, 640 across; R6 = 64h and R9 = 3 give 100 rows of 4 lines,
// 400 down.
constexpr std::array<uint8_t, 12> k640 = {0x31, 0x28, 0x29, 0x08, 0x68, 0x02,
                                          0x64, 0x65, 0x02, 0x03, 0x00, 0x00};
// The monochrome adapter's 80 x 25 text mode.
constexpr std::array<uint8_t, 12> kText = {0x61, 0x50, 0x52, 0x0f, 0x19, 0x06,
                                           0x19, 0x19, 0x02, 0x0d, 0x0b, 0x0c};

// Loads R0-R11 with the display off, then sets the mode. R12 and R13 are not touched, so the start
// address keeps whatever the test or the reset left there.
void program(const std::array<uint8_t, 12>& crtc, uint8_t mode) {
  outp(0x3b8, 0x00);
  for (uint8_t i = 0; i < crtc.size(); ++i) {
    outp(0x3b4, i);
    outp(0x3b5, crtc[i]);
  }
  outp(0x3b8, mode);
}

class HerculesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The card goes in before the reset, which sizes the decoded window by the installed card. The
    // selection is global, so TearDown puts the VGA back for later tests.
    install_card(VideoCard::hercules);
    hercules_reset();
  }
  void TearDown() override { install_card(VideoCard::vga); }
};

TEST_F(HerculesTest, GeometryFollowsTheCrtcAndModePort) {
  struct Case {
    const char* name;
    const std::array<uint8_t, 12>& crtc;
    uint8_t mode;
    bool graphics, enabled;
    int width, height;
  };
  // Text gives 80 x 9 = 720 by 25 x 14 = 350 pixels. The same registers in graphics mode would be
  // 80 x 16 = 1280 wide, which the model caps at 1024.
  const Case kCases[] = {
      {"720x348", k720, 0x0a, true, true, 720, 348},
      {"640x400", k640, 0x0a, true, true, 640, 400},
      {"640x400 display off", k640, 0x02, true, false, 640, 400},
      {"text", kText, 0x29, false, true, 720, 350},
      {"text registers in graphics", kText, 0x0a, true, true, 1024, 350},
  };
  for (const Case& c : kCases) {
    program(c.crtc, c.mode);
    const HerculesDisplay d = hercules_display();
    EXPECT_EQ(d.graphics, c.graphics) << c.name;
    EXPECT_EQ(d.enabled, c.enabled) << c.name;
    EXPECT_EQ(d.width, c.width) << c.name;
    EXPECT_EQ(d.height, c.height) << c.name;
  }
}

TEST_F(HerculesTest, PixelRowsInterleaveOverFourBanks) {
  program(k720, 0x0a);
  const HerculesDisplay d = hercules_display();
  for (int y = 0; y < 348; ++y)
    for (int byte : {0, 1, 89})
      ASSERT_EQ(hercules_offset(d, y, byte), (y % 4) * 0x2000 + (y / 4) * 90 + byte) << y;
}

TEST_F(HerculesTest, StartAddressAndPageMoveTheDisplayedMemory) {
  program(k640, 0x0a);
  outp(0x3b4, 12);
  outp(0x3b5, 0x00);
  outp(0x3b4, 13);
  outp(0x3b5, 0x28);  // one character row of 40 words further on
  HerculesDisplay d = hercules_display();
  EXPECT_EQ(hercules_offset(d, 0, 0), 80);
  // Pixel row 1 lies in bank 1, and byte 3 is the odd half of word 1: (40 + 1) * 2 + 1 = 83.
  EXPECT_EQ(hercules_offset(d, 1, 3), 0x2000 + 83);

  outp(0x3b8, 0x8a);
  d = hercules_display();
  EXPECT_EQ(d.base, 0x8000);
  EXPECT_EQ(hercules_offset(d, 0, 0), 0x8000 + 80);
}

TEST_F(HerculesTest, ConfigurationGatesGraphicsAndTheUpperPage) {
  program(k640, 0x8a);
  // The mode port still holds 8Ah, asking for graphics and page 1; the configuration alone
  // withholds both. Setting its bits again below brings them back without another mode write.
  outp(0x3bf, 0x00);
  HerculesDisplay d = hercules_display();
  EXPECT_FALSE(d.graphics);
  EXPECT_EQ(d.base, 0);
  pokeb(0xb000, 0x8000, 0x12);
  EXPECT_EQ(peekb(0xb000, 0x8000), 0xff);
  pokeb(0xb000, 0x7fff, 0x34);
  EXPECT_EQ(peekb(0xb000, 0x7fff), 0x34);

  outp(0x3bf, 0x01);
  EXPECT_TRUE(hercules_display().graphics);
  outp(0x3bf, 0x03);
  d = hercules_display();
  EXPECT_EQ(d.base, 0x8000);
  // B800:0000 and B000:8000 are the same linear address, B8000h. This write takes the general
  // linear path and the read takes the B000h shortcut, so both must reach the same byte.
  pokeb(0xb800, 0x0000, 0x12);
  EXPECT_EQ(peekb(0xb000, 0x8000), 0x12);
}

TEST_F(HerculesTest, CrtcRegistersKeepTheirBitsAndOnlyCursorAndLightPenReadBack) {
  for (uint8_t i = 0; i < 16; ++i) {
    outp(0x3b4, i);
    outp(0x3b5, 0xff);
  }
  constexpr uint8_t kMask[] = {0xff, 0xff, 0xff, 0x0f, 0x7f, 0x1f, 0x7f, 0x7f,
                               0x03, 0x1f, 0x7f, 0x1f, 0x3f, 0xff, 0x3f, 0xff};
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(herc.crtc[i], kMask[i]) << int{i};
  outp(0x3b4, 14);
  EXPECT_EQ(inp(0x3b5), 0x3f);
  outp(0x3b0, 15);  // 3B0h-3B7h repeat the index/data pair
  EXPECT_EQ(inp(0x3b7), 0xff);
  outp(0x3b4, 1);
  EXPECT_EQ(inp(0x3b5), 0x00);
  // R16 can be read but not written, so it still shows the zero from the reset.
  outp(0x3b4, 16);
  outp(0x3b5, 0x12);  // light pen registers are read only
  EXPECT_EQ(inp(0x3b5), 0x00);
}

TEST_F(HerculesTest, StatusBitSevenChangesSoDetectionSeesTheCard) {
  const uint8_t first = inp(0x3ba);
  bool changed = false;
  // Bit 7 flips on each read, so the first pass already differs from the reading taken before the
  // loop.
  for (int i = 0; i < 4; ++i) changed |= ((inp(0x3ba) ^ first) & 0x80) != 0;
  EXPECT_TRUE(changed);
}

TEST_F(HerculesTest, AVgaMachineHasNoHerculesCard) {
  install_card(VideoCard::vga);
  // The AND is FFh only if both reads are FFh, which a toggling status port could not give. The
  // VGA stays silent at 3BAh while bit 0 of its miscellaneous output is set, as after its reset.
  EXPECT_EQ(inp(0x3ba) & inp(0x3ba), 0xff);
  outp(0x3b8, 0x0a);
  EXPECT_EQ(herc.mode, 0x00);
  pokeb(0xb000, 0, 0x55);
  EXPECT_EQ(herc.page[0], 0x00);
  EXPECT_EQ(peekb(0xb000, 0), 0xff);
}

}  // namespace
