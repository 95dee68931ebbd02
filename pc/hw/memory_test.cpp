// Real-mode memory: aliasing, unpopulated addresses and word access.
#include "pc/hw/memory.h"

#include <gtest/gtest.h>

#include "pc/hw/ports.h"

namespace {

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_card(VideoCard::vga);
    vga_reset();
    ram_clear();
  }
};

TEST_F(MemoryTest, SegmentsAliasByLinearAddress) {
  pokew(0x0040, 0x001a, 0x1e34);
  EXPECT_EQ(peekw(0x0000, 0x041a), 0x1e34);
  EXPECT_EQ(peekb(0x0041, 0x000a), 0x34);

  pokeb(0xa800, 0x0001, 0x77);  // A8000h is offset 8001h of the planar window
  EXPECT_EQ(vga_plane_byte(0, 0x8001), 0x77);
  EXPECT_EQ(peekb(0xa000, 0x8001), 0x77);
}

TEST_F(MemoryTest, UnpopulatedAddressesReadFfAndIgnoreWrites) {
  struct Case {
    uint16_t seg, off;
  };
  constexpr Case kCases[] = {{0x1000, 0x0000}, {0x9000, 0xffff}, {0xc000, 0x0000},
                             {0xb000, 0x0000}, {0xf000, 0xfff0}, {0xffff, 0x0010}};
  for (const Case& c : kCases) {
    pokeb(c.seg, c.off, 0x00);
    EXPECT_EQ(peekb(c.seg, c.off), 0xff) << std::hex << c.seg << ":" << c.off;
  }
}

TEST_F(MemoryTest, WordAccessIsLowByteFirstAndWrapsInTheSegment) {
  pokew(0x0000, 0xffff, 0xbbaa);
  EXPECT_EQ(peekb(0x0000, 0xffff), 0xaa);
  EXPECT_EQ(peekb(0x0000, 0x0000), 0xbb);

  // On the planar window the second byte read is the one left in the latches.
  vga.planes[0x10] = 0x11111111;
  vga.planes[0x11] = 0x22222222;
  EXPECT_EQ(peekw(0xa000, 0x10), 0x2211);
  EXPECT_EQ(vga.latch, 0x22222222u);
}

TEST_F(MemoryTest, RamKeepsItsContentsAcrossCardChanges) {
  pokeb(0x0040, 0x0049, 0x12);
  install_card(VideoCard::hercules);
  EXPECT_EQ(peekb(0x0040, 0x0049), 0x12);
  install_card(VideoCard::vga);
}

}  // namespace
