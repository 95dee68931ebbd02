// The VGA model against the documented register semantics: each expected plane byte below
// was worked out by hand from the write-path description (rotate, set/reset, ALU, bit mask,
// map mask), not taken from the model.
#include "pc/hw/vga.h"

#include <gtest/gtest.h>

#include <array>

#include "pc/hw/memory.h"
#include "pc/hw/ports.h"

namespace {

using Planes = std::array<uint8_t, 4>;

constexpr uint16_t kOff = 0x0100;
constexpr Planes kScreen = {0x0f, 0xf0, 0x55, 0xaa};

// Stores past the write path, so neither the map mask nor the latches take part. Plane n lies in
// bits 8n to 8n + 7: kScreen becomes 0xaa55f00f, the value the latch checks below expect.
void put_planes(uint16_t off, Planes p) {
  vga.planes[off] = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
}
Planes planes_at(uint16_t off) {
  return {vga_plane_byte(0, off), vga_plane_byte(1, off), vga_plane_byte(2, off),
          vga_plane_byte(3, off)};
}
// A word written to an index port puts its low byte there and its high byte in the data port one
// above: gc(8, 0xf0) sends 0xf008.
void gc(uint8_t i, uint8_t v) {
  outpw(0x3ce, static_cast<uint16_t>(i | v << 8));
}
void seq(uint8_t i, uint8_t v) {
  outpw(0x3c4, static_cast<uint16_t>(i | v << 8));
}

class VgaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_card(VideoCard::vga);
    vga_reset();
  }
};

// Where a bit_mask bit is 0, the latch bit is written back instead. With set_reset 05h under mask
// f0h, plane 2 takes f from ffh and 5 from its latch 55h, giving f5h; plane 3 takes 0 from 00h and
// a from aah, giving 0ah.
struct WriteCase {
  const char* name;
  // rotate carries two fields: bits 0-2 the count, bits 3-4 the function (08h and, 10h or, 18h
  // xor). A count of 3 turns 81h into 30h. In mode 3 the rotated data narrows bit_mask: f0h & 3ch
  // = 30h, so set_reset 06h changes plane 2 from 55h to 75h and plane 3 from aah to 8ah.
  uint8_t set_reset, enable, rotate, mode, bit_mask, map_mask;
  uint8_t data;
  Planes expected;
};

// Latches and memory hold kScreen before each write.
constexpr WriteCase kWriteCases[] = {
    {"mode0 cpu byte to all planes",
     0x00,
     0x00,
     0x00,
     0x00,
     0xff,
     0x0f,
     0x3c,
     {0x3c, 0x3c, 0x3c, 0x3c}},
    {"mode0 set/reset all planes",
     0x05,
     0x0f,
     0x00,
     0x00,
     0xff,
     0x0f,
     0x3c,
     {0xff, 0x00, 0xff, 0x00}},
    {"mode0 set/reset under bit mask",
     0x05,
     0x0f,
     0x00,
     0x00,
     0xf0,
     0x0f,
     0x3c,
     {0xff, 0x00, 0xf5, 0x0a}},
    {"mode0 cpu byte under bit mask",
     0x00,
     0x00,
     0x00,
     0x00,
     0x0f,
     0x0f,
     0x3c,
     {0x0c, 0xfc, 0x5c, 0xac}},
    {"mode0 set/reset on planes 0-1 only",
     0x01,
     0x03,
     0x00,
     0x00,
     0xff,
     0x0f,
     0x3c,
     {0xff, 0x00, 0x3c, 0x3c}},
    {"mode0 rotate right 3", 0x00, 0x00, 0x03, 0x00, 0xff, 0x0f, 0x81, {0x30, 0x30, 0x30, 0x30}},
    {"mode0 rotate does not touch set/reset",
     0x0f,
     0x01,
     0x03,
     0x00,
     0xff,
     0x0f,
     0x81,
     {0xff, 0x30, 0x30, 0x30}},
    {"mode0 and", 0x00, 0x00, 0x08, 0x00, 0xff, 0x0f, 0x3c, {0x0c, 0x30, 0x14, 0x28}},
    {"mode0 or", 0x00, 0x00, 0x10, 0x00, 0xff, 0x0f, 0x3c, {0x3f, 0xfc, 0x7d, 0xbe}},
    {"mode0 xor", 0x00, 0x00, 0x18, 0x00, 0xff, 0x0f, 0x3c, {0x33, 0xcc, 0x69, 0x96}},
    {"mode0 xor set/reset", 0x0f, 0x0f, 0x18, 0x00, 0xff, 0x0f, 0x00, {0xf0, 0x0f, 0xaa, 0x55}},
    {"mode0 xor under bit mask",
     0x0f,
     0x0f,
     0x18,
     0x00,
     0x0f,
     0x0f,
     0x00,
     {0x00, 0xff, 0x5a, 0xa5}},
    {"mode0 map mask planes 0 and 2",
     0x00,
     0x00,
     0x00,
     0x00,
     0xff,
     0x05,
     0x3c,
     {0x3c, 0xf0, 0x3c, 0xaa}},
    {"mode0 map mask 0 writes nothing", 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x3c, kScreen},
    {"mode2 colour per plane", 0x00, 0x00, 0x00, 0x02, 0xff, 0x0f, 0x0a, {0x00, 0xff, 0x00, 0xff}},
    {"mode2 under bit mask", 0x00, 0x00, 0x00, 0x02, 0x81, 0x0f, 0x0a, {0x0e, 0xf1, 0x54, 0xab}},
    {"mode2 ignores rotate and set/reset",
     0x00,
     0x0f,
     0x03,
     0x02,
     0xff,
     0x0f,
     0xfa,
     {0x00, 0xff, 0x00, 0xff}},
    {"mode2 and", 0x00, 0x00, 0x08, 0x02, 0xff, 0x0f, 0x0a, {0x00, 0xf0, 0x00, 0xaa}},
    {"mode2 map mask plane 3", 0x00, 0x00, 0x00, 0x02, 0xff, 0x08, 0x0a, {0x0f, 0xf0, 0x55, 0xff}},
    {"mode3 data and bit mask mask set/reset",
     0x06,
     0x00,
     0x00,
     0x03,
     0x3c,
     0x0f,
     0xf0,
     {0x0f, 0xf0, 0x75, 0x8a}},
    {"mode3 rotated data", 0x06, 0x00, 0x04, 0x03, 0x3c, 0x0f, 0x0f, {0x0f, 0xf0, 0x75, 0x8a}},
    {"mode3 xor", 0x05, 0x00, 0x18, 0x03, 0xff, 0x0f, 0xff, {0xf0, 0xf0, 0xaa, 0xaa}},
};

TEST_F(VgaTest, WritePathFollowsTheRegisters) {
  for (const WriteCase& c : kWriteCases) {
    vga_reset();
    put_planes(kOff, kScreen);
    // Has to follow put_planes, which leaves the latches alone, and precede pokeb, whose
    // masked-out bits come from them.
    peekb(0xa000, kOff);  // load the latches
    gc(0, c.set_reset);
    gc(1, c.enable);
    gc(3, c.rotate);
    gc(5, c.mode);
    gc(8, c.bit_mask);
    seq(2, c.map_mask);
    pokeb(0xa000, kOff, c.data);
    EXPECT_EQ(planes_at(kOff), c.expected) << c.name;
  }
}

TEST_F(VgaTest, WriteModeOneCopiesLatchesFromAnotherOffset) {
  put_planes(0x10, kScreen);
  put_planes(0x20, {0x11, 0x22, 0x33, 0x44});
  gc(5, 0x01);
  peekb(0xa000, 0x10);
  pokeb(0xa000, 0x20, 0x99);
  EXPECT_EQ(planes_at(0x20), kScreen);

  put_planes(0x30, {0x11, 0x22, 0x33, 0x44});
  // The latches still hold the bytes of 10h, as a write does not load them. Map mask 03h opens
  // planes 0 and 1; planes 2 and 3 keep 33h and 44h.
  seq(2, 0x03);
  pokeb(0xa000, 0x30, 0x99);
  EXPECT_EQ(planes_at(0x30), (Planes{0x0f, 0xf0, 0x33, 0x44}));
}

TEST_F(VgaTest, ReadModeZeroReturnsTheSelectedPlaneAndLoadsAllLatches) {
  put_planes(kOff, kScreen);
  for (uint8_t p = 0; p < 4; ++p) {
    gc(4, p);
    EXPECT_EQ(peekb(0xa000, kOff), kScreen[p]) << "plane " << int{p};
  }
  EXPECT_EQ(vga.latch, 0xaa55f00fu);
  gc(4, 0x0f);  // only bits 0-1 select the plane
  EXPECT_EQ(peekb(0xa000, kOff), kScreen[3]);
}

TEST_F(VgaTest, ReadModeOneComparesColours) {
  // Pixels, left to right: colours a 6 a 6 9 5 9 5.
  struct Case {
    uint8_t compare, dont_care, expected;
  };
  // A result bit is 1 where the pixel equals compare in the planes whose dont_care bit is set.
  // Compare 0ah matches pixels 0 and 2: 10100000b, a0h. Looking at plane 0 alone, compare 0
  // matches the four even colours on the left, f0h; looking at none, every pixel matches.
  constexpr Case kCases[] = {
      {0x0a, 0x0f, 0xa0}, {0x06, 0x0f, 0x50}, {0x09, 0x0f, 0x0a},
      {0x00, 0x01, 0xf0}, {0x0f, 0x00, 0xff}, {0x03, 0x0f, 0x00},
  };
  put_planes(kOff, kScreen);
  gc(5, 0x08);
  for (const Case& c : kCases) {
    gc(2, c.compare);
    gc(7, c.dont_care);
    EXPECT_EQ(peekb(0xa000, kOff), c.expected)
        << "compare " << int{c.compare} << " care " << int{c.dont_care};
  }
  EXPECT_EQ(vga.latch, 0xaa55f00fu);
}

TEST_F(VgaTest, RegistersKeepOnlyTheirDefinedBits) {
  constexpr uint8_t kGcMask[] = {0x0f, 0x0f, 0x0f, 0x1f, 0x03, 0x7b, 0x0f, 0x0f, 0xff};
  for (uint8_t i = 0; i < 9; ++i) {
    gc(i, 0xff);
    outp(0x3ce, i);
    EXPECT_EQ(inp(0x3cf), kGcMask[i]) << "graphics register " << int{i};
  }
  constexpr uint8_t kSeqMask[] = {0x03, 0x3d, 0x0f, 0x3f, 0x0e};
  for (uint8_t i = 0; i < 5; ++i) {
    seq(i, 0xff);
    outp(0x3c4, i);
    EXPECT_EQ(inp(0x3c5), kSeqMask[i]) << "sequencer register " << int{i};
  }
  outp(0x3ce, 0xff);
  EXPECT_EQ(inp(0x3ce), 0x0f);
  outp(0x3c4, 0xff);
  EXPECT_EQ(inp(0x3c4), 0x07);
}

TEST_F(VgaTest, AttributeControllerIndexDataFlipFlop) {
  // Port 3c0h takes index and data in turn, and this read makes the next write an index. Index bit
  // 5 clear lets the CPU write the palette.
  inp(0x3da);
  outp(0x3c0, 0x05);  // index 5, palette given to the CPU
  outp(0x3c0, 0xff);  // data
  outp(0x3c0, 0x25);  // index again: the flip-flop toggled back
  EXPECT_EQ(inp(0x3c0), 0x25);
  EXPECT_EQ(inp(0x3c1), 0x3f);
  outp(0x3c0, 0x11);  // taken as data for register 5, but the display owns the palette
  EXPECT_EQ(inp(0x3c1), 0x3f);

  inp(0x3da);  // back to index whatever state the flip-flop was in
  outp(0x3c0, 0x05);
  outp(0x3c0, 0x11);
  // The flip-flop already expects an index here. A read that toggled it instead of setting it
  // would make 25h data, and register 5 would read 25h, not 11h.
  inp(0x3da);
  outp(0x3c0, 0x25);
  EXPECT_EQ(inp(0x3c1), 0x11);
}

TEST_F(VgaTest, AttributeRegistersKeepOnlyTheirDefinedBits) {
  struct Case {
    uint8_t index, mask;
  };
  constexpr Case kCases[] = {{0x00, 0x3f}, {0x0f, 0x3f}, {0x10, 0xef}, {0x11, 0xff},
                             {0x12, 0x3f}, {0x13, 0x0f}, {0x14, 0x0f}, {0x15, 0x00}};
  for (const Case& c : kCases) {
    inp(0x3da);
    outp(0x3c0, c.index);
    outp(0x3c0, 0xff);
    // Selects the register for the read and leaves the port waiting for data, which is why each
    // round starts with a read of 3dah. Bit 5 is clear in these indexes, so the palette registers
    // accept ffh.
    outp(0x3c0, c.index);
    EXPECT_EQ(inp(0x3c1), c.mask) << "attribute register " << int{c.index};
  }
}

TEST_F(VgaTest, DacWritesAndReadsTripletsAndAdvances) {
  outp(0x3c8, 0x05);
  // Six components fill registers 5 and 6; the index moves on after each third one and so reads
  // 07h. The ffh comes back as 3fh, a component being six bits wide.
  for (uint8_t v : {0x01, 0x02, 0xff, 0x04, 0x05, 0x06}) outp(0x3c9, v);
  EXPECT_EQ(inp(0x3c7), 0x00);
  EXPECT_EQ(inp(0x3c8), 0x07);
  outp(0x3c7, 0x05);
  EXPECT_EQ(inp(0x3c7), 0x03);
  std::array<uint8_t, 6> got{};
  for (uint8_t& v : got) v = inp(0x3c9);
  EXPECT_EQ(got, (std::array<uint8_t, 6>{0x01, 0x02, 0x3f, 0x04, 0x05, 0x06}));

  outp(0x3c8, 0xff);  // the index wraps after the last register
  for (int i = 0; i < 6; ++i) outp(0x3c9, 0x09);
  EXPECT_EQ(vga.dac.rgb[0x00], (std::array<uint8_t, 3>{0x09, 0x09, 0x09}));
  EXPECT_EQ(vga.dac.rgb[0xff], (std::array<uint8_t, 3>{0x09, 0x09, 0x09}));
}

TEST_F(VgaTest, AnUnfinishedDacWriteChangesNothing) {
  outp(0x3c8, 0x10);
  outp(0x3c9, 0x11);
  // A colour is stored when its third component arrives, so two leave the register at the black it
  // had after the reset.
  outp(0x3c9, 0x12);
  outp(0x3c8, 0x10);  // a new index drops the partial colour
  EXPECT_EQ(vga.dac.rgb[0x10], (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(VgaTest, MemoryMapSelectsTheWindow) {
  struct Case {
    uint8_t misc;
    bool decoded;
  };
  // Bits 2-3 choose the window: 0 and 1 include segment a000h, while 2 and 3 move it to b000h and
  // b800h, so the write is dropped and the read gives ffh. The 00h expected then also needs
  // vga_reset to clear the 5ah of an earlier case.
  constexpr Case kCases[] = {{0x01, true}, {0x05, true}, {0x09, false}, {0x0d, false}};
  for (const Case& c : kCases) {
    vga_reset();
    gc(6, c.misc);
    pokeb(0xa000, 0x0010, 0x5a);
    EXPECT_EQ(vga_plane_byte(0, 0x0010), c.decoded ? 0x5a : 0x00) << int{c.misc};
    EXPECT_EQ(peekb(0xa000, 0x0010), c.decoded ? 0x5a : 0xff) << int{c.misc};
  }
}

TEST_F(VgaTest, StatusReadsToggleRetraceSoPollingEnds) {
  bool seen_retrace = false, seen_display = false;
  for (int i = 0; i < 8; ++i) {
    const uint8_t s = inp(0x3da);
    seen_retrace |= (s & 0x08) != 0;
    seen_display |= (s & 0x08) == 0;
  }
  EXPECT_TRUE(seen_retrace);
  EXPECT_TRUE(seen_display);
}

TEST_F(VgaTest, MemoryWritesCountAsChanges) {
  const uint32_t before = video_changes();
  peekb(0xa000, 0);
  // Set/reset only shapes later writes, so loading it changes nothing on the screen.
  outpw(0x3ce, 0x0f00);
  EXPECT_EQ(video_changes(), before);
  pokeb(0xa000, 0, 0);
  EXPECT_NE(video_changes(), before);
}

TEST_F(VgaTest, AHerculesMachineHasNoVga) {
  install_card(VideoCard::hercules);
  vga_reset();
  // On a VGA this would put 05h in the bit mask register; without one, the ffh from the reset
  // stays.
  outpw(0x3ce, 0x0508);
  EXPECT_EQ(vga.gc[8], 0xff);
  EXPECT_EQ(inp(0x3cf), 0xff);
  pokeb(0xa000, 0, 0x12);
  EXPECT_EQ(vga.planes[0], 0u);
  EXPECT_EQ(peekb(0xa000, 0), 0xff);
  install_card(VideoCard::vga);
}

}  // namespace
