// The video BIOS wrappers and what reaches the card.
#include "hangul/videobios.h"

#include <gtest/gtest.h>

#include "hangul/testing/video_fixture.h"
#include "pc/cpu.h"

namespace {

// Tests the BIOS wrappers from both sides. One test puts its own handler on INT 10h, which records
// the registers it receives and answers with known values; the other lets the calls reach the
// modelled card and looks at its DAC or reads values back. Both start from a VGA in mode 18.
class VideoBios : public VideoTest {
 protected:
  void SetUp() override {
    // The base must save the library's state before start changes it.
    VideoTest::SetUp();
    start(VideoCard::vga, 18);
  }
};

// What each wrapper hands the BIOS, seen by a handler that answers with known registers.
TEST_F(VideoBios, WrappersLoadTheRegistersTheServicesExpect) {
  static Regs seen;
  const InterruptHandler bios = getvector(0x10);
  setvector(0x10, [](Regs& r) {
    seen = r;
    // BL is kept and BH becomes the palette answer. The colour answer is spread over DH, CH and CL
    // as 3Fh, 2Dh and 1Eh, three different values, so swapped components show.
    r.bx = 0xab00 | r.bl();
    r.cx = 0x2d1e;
    r.dx = 0x3f00;
    r.ax = 0x1212;
  });
  constexpr int any = -1;
  struct Case {
    const char* what;
    void (*call)();
    int ah, al, bh, bl, ch, cl, dh;  // any: not looked at
  } cases[] = {
      {"setpalreg", [] { hansetpalreg(0x103, 0x23f); }, 0x10, 0x00, 0x3f, 0x03, any, any, any},
      {"setpalette 3 to colour 9", [] { hansetpalette(3, 9); }, 0x10, 0x00, 57, 3, any, any, any},
      {"setpalette: colour 6 is brown", [] { hansetpalette(6, 6); }, 0x10, 0x00, 20, 6, any, any,
       any},
      {"getpalreg", [] { EXPECT_EQ(hangetpalreg(0x10c), 0xab); }, 0x10, 0x07, any, 0x0c, any, any,
       any},
      {"setrgbpalette: colour 6 is DAC 20", [] { hansetrgbpalette(6, 0x121, 0x122, 0x123); }, 0x10,
       0x10, 0, 20, 0x22, 0x23, 0x21},
      {"setrgbpalette: colour 15 is DAC 63", [] { hansetrgbpalette(15, 1, 2, 3); }, 0x10, 0x10, 0,
       63, 2, 3, 1},
      {"getrgbpalette",
       [] {
         int16_t r = -1, g = -1, b = -1;
         hangetrgbpalette(6, &r, &g, &b);
         EXPECT_EQ(r, 0x3f);
         EXPECT_EQ(g, 0x2d);
         EXPECT_EQ(b, 0x1e);
       },
       0x10, 0x15, 0, 20, any, any, any},
      {"getbiosmode", [] { EXPECT_EQ(hangetbiosmode(), 0x12); }, 0x0f, any, any, any, any, any,
       any},
  };
  for (const Case& c : cases) {
    // Cleared so that registers recorded from the previous case cannot satisfy this one.
    seen = Regs{};
    c.call();
    const int got[] = {seen.ah(), seen.al(), seen.bh(), seen.bl(), seen.ch(), seen.cl(), seen.dh()};
    const int want[] = {c.ah, c.al, c.bh, c.bl, c.ch, c.cl, c.dh};
    for (int i = 0; i < 7; ++i)
      if (want[i] != any) {
        EXPECT_EQ(got[i], want[i]) << c.what << ", register " << i;
      }
  }
  setvector(0x10, bios);
}

TEST_F(VideoBios, PaletteAndDacReachTheCard) {
  hansetpalette(3, 9);
  EXPECT_EQ(hangetpalreg(3), 57);
  hansetrgbpalette(6, 10, 20, 30);
  EXPECT_EQ(vga.dac.rgb[20][0], 10);
  EXPECT_EQ(vga.dac.rgb[20][1], 20);
  EXPECT_EQ(vga.dac.rgb[20][2], 30);
  // Colour 13 selects DAC register 3Dh, which is 61.
  vga.dac.rgb[61] = {1, 2, 3};
  int16_t r, g, b;
  hangetrgbpalette(13, &r, &g, &b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(hangetbiosmode(), 0x12);
}

}  // namespace
