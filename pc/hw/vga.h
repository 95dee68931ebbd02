#pragma once
// The VGA card of the modelled PC: four 64 KB planes with their latches behind the graphics
// controller and the sequencer, the attribute controller and the DAC.
//
// Graphics controller, index at 3CEh, data at 3CFh (reads give the register back):
//   0 Set/Reset          ....3210  the colour that set/reset writes into each plane
//   1 Enable Set/Reset   ....3210  planes that take set/reset instead of the CPU byte
//   2 Colour Compare     ....3210  the colour read mode 1 looks for
//   3 Data Rotate        ...ffrrr  r: CPU byte rotated right; f: 0 replace, 1 AND, 2 OR,
//                                  3 XOR with the latches
//   4 Read Map Select    ......pp  the plane read mode 0 returns
//   5 Mode               .ssor.ww  w: write mode 0-3; r: read mode; o, s: odd/even and
//                                  shift mode (kept, not applied)
//   6 Miscellaneous      ....mmcg  m: memory map (0, 1 decode A0000h-AFFFFh; 2, 3 the
//                                  text windows at B0000h/B8000h, not modelled)
//   7 Colour Don't Care  ....3210  planes read mode 1 compares
//   8 Bit Mask           76543210  bits that come from the ALU (1) or the latches (0)
// Sequencer, index at 3C4h, data at 3C5h:
//   0 Reset               ......sa
//   1 Clocking Mode       ..sfdl.8  s: screen off (the picture goes black); f, d, l: shift
//                                   and clock settings, kept
//   2 Map Mask            ....3210  the planes a CPU write reaches
//   3 Character Map Select, 4 Memory Mode ....coe. (chain 4, odd/even: kept, not applied)
// Attribute controller at 3C0h (index and data through one flip-flop, which a read of 3DAh
// puts back to index; data reads at 3C1h). Index byte ..piiiii: p set means the display
// uses the palette, and palette registers 00h-0Fh then ignore writes.
//   00h-0Fh palette ..543210 (the DAC index of colour n)
//   10h Mode Control sep.blmg  g graphics, m mono, l line graphics, b blink, p panning,
//                              e 8-bit colour, s Colour Select gives DAC index bits 5-4
//   11h Overscan, 12h Colour Plane Enable ..vv3210, 13h Pel Panning ....pppp
//   14h Colour Select ....7654 (DAC index bits 7-6, and 5-4 when 10h bit 7 is set)
// DAC: 3C8h write index, 3C7h read index (reads back 00h after 3C8h, 03h after 3C7h), 3C9h
// data as red, green, blue of 6 bits each, the index advancing after blue; 3C6h pixel mask.
//
// A read of A000h:off loads all four latches from offset off and returns, in read mode 0,
// the byte of the plane Read Map Select names; in read mode 1, a byte whose bits are set
// where the pixel's colour matches Colour Compare in the planes Colour Don't Care selects.
//
// A write of A000h:off computes one byte per plane:
//   write mode 0  CPU byte rotated, set/reset for planes enabled in Enable Set/Reset
//   write mode 1  the latches, unchanged (ALU and Bit Mask not used)
//   write mode 2  bit n of the CPU byte, repeated over the byte, for plane n
//   write mode 3  set/reset for every plane, under a mask of (rotated CPU byte AND Bit Mask)
// then, in modes 0, 2 and 3, combines it with the latches through the function of Data
// Rotate, takes bits from the latches where the bit mask is 0, and stores into the planes
// that Map Mask enables.
//
// The planes are kept packed: byte n of planes[off] is plane n's byte at off, so one 32-bit
// operation handles all four planes.
#include <array>
#include <cstdint>

#include "pc/hw/card.h"

struct VgaDac {
  std::array<std::array<uint8_t, 3>, 256> rgb;  // 6-bit red, green, blue
  uint8_t write_index, read_index, component, state;
  std::array<uint8_t, 3> pending;  // the colour being written, before its blue arrives
};

// What the screen shows; set by the BIOS mode set, which programs the CRTC on a real card
// (the CRTC itself is not modelled).
struct VgaDisplay {
  bool graphics;
  uint16_t width, height;  // pixels
  uint16_t line_bytes;     // bytes of a plane per pixel row
};

struct Vga {
  std::array<uint32_t, 0x10000> planes;
  uint32_t latch;

  // Byte-wide registers held in 32-bit words: a store through an 8-bit type may alias any
  // object, which would make the caller's glyph loop reload its own variables after every
  // register write.
  uint32_t gc_index;
  std::array<uint32_t, 16> gc;
  uint32_t seq_index;
  std::array<uint32_t, 8> seq;
  uint8_t attr_index;  // with the palette-address-source bit 20h
  bool attr_data_next;
  std::array<uint8_t, 32> attr;
  uint8_t misc_output;
  uint8_t pel_mask;
  VgaDac dac;
  uint32_t status_reads;
  VgaDisplay display;

  // Derived from the registers whenever one is written, for the memory paths.
  uint32_t map_mask32;  // planes the CPU writes reach, as byte masks
  uint32_t enable32;    // Enable Set/Reset, likewise
  uint32_t bit_mask32;  // Bit Mask in every plane
  uint32_t compare32, care32;
  uint32_t forced32;  // set/reset in the planes Enable Set/Reset selects
  uint32_t cpu32;     // the planes that take the CPU byte in write mode 0
  uint32_t rotate, function, write_mode, read_mode, read_shift;
  bool direct;  // write mode 0, replace, no rotation, Map Mask 0Fh
  bool window;  // A0000h-AFFFFh decoded: the card is installed and the memory map says so
};

extern Vga vga;

namespace vgabits {

// Bit n of a nibble spread over byte n of a word.
constexpr std::array<uint32_t, 16> kNibbleBytes = [] {
  std::array<uint32_t, 16> t{};
  for (int v = 0; v < 16; ++v)
    for (int p = 0; p < 4; ++p)
      if (v >> p & 1) t[v] |= 0xffu << (8 * p);
  return t;
}();

constexpr uint32_t spread(uint8_t b) {
  return b * 0x01010101u;
}
constexpr uint8_t rotr(uint8_t b, unsigned n) {
  return static_cast<uint8_t>(b >> n | b << ((8 - n) & 7));
}

constexpr uint32_t alu(uint32_t data, uint32_t latch, uint8_t function) {
  switch (function) {
    case 1:
      return data & latch;
    case 2:
      return data | latch;
    case 3:
      return data ^ latch;
    default:
      return data;
  }
}

}  // namespace vgabits

inline void vga_update_direct() {
  vga.direct = vga.write_mode == 0 && vga.function == 0 && vga.rotate == 0 && vga.map_mask32 == ~0u;
}

// Graphics controller data write, masked to the register's defined bits.
void vga_gc_update(uint8_t index);
[[gnu::always_inline]] inline void vga_gc_write(uint8_t index, uint8_t value) {
  static constexpr std::array<uint8_t, 16> kMask = {0x0f, 0x0f, 0x0f, 0x1f, 0x03, 0x7b, 0x0f, 0x0f,
                                                    0xff, 0,    0,    0,    0,    0,    0,    0};
  index &= 0x0f;
  value &= kMask[index];
  vga.gc[index] = value;
  switch (index) {
    case 0:
      vga.forced32 = vgabits::kNibbleBytes[value] & vga.enable32;
      break;
    case 1:
      vga.enable32 = vgabits::kNibbleBytes[value];
      vga.forced32 = vgabits::kNibbleBytes[vga.gc[0]] & vga.enable32;
      vga.cpu32 = ~vga.enable32;
      break;
    case 8:
      vga.bit_mask32 = vgabits::spread(value);
      break;
    default:
      vga_gc_update(index);
      break;
  }
}

void vga_seq_update(uint8_t index);
[[gnu::always_inline]] inline void vga_seq_write(uint8_t index, uint8_t value) {
  static constexpr std::array<uint8_t, 8> kMask = {0x03, 0x3d, 0x0f, 0x3f, 0x0e, 0, 0, 0};
  index &= 0x07;
  vga.seq[index] = value & kMask[index];
  if (index == 2) {
    vga.map_mask32 = vgabits::kNibbleBytes[vga.seq[2]];
    vga_update_direct();
  } else {
    vga_seq_update(index);
  }
}

[[gnu::always_inline]] inline uint8_t vga_read(uint16_t off) {
  const uint32_t l = vga.latch = vga.planes[off];
  if (!vga.read_mode) return static_cast<uint8_t>(l >> vga.read_shift);
  // Read mode 1: a bit differs where some compared plane differs from Colour Compare.
  const uint32_t diff = (l ^ vga.compare32) & vga.care32;
  return static_cast<uint8_t>(~(diff | diff >> 8 | diff >> 16 | diff >> 24));
}

// The sequencer and graphics controller index and data ports; false for any other port.
[[gnu::always_inline]] inline bool vga_register_write(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3c4:
      vga.seq_index = value & 0x07;
      return true;
    case 0x3c5:
      vga_seq_write(static_cast<uint8_t>(vga.seq_index), value);
      return true;
    case 0x3ce:
      vga.gc_index = value & 0x0f;
      return true;
    case 0x3cf:
      vga_gc_write(static_cast<uint8_t>(vga.gc_index), value);
      return true;
    default:
      return false;
  }
}

// Every write mode, rotation, function and map mask.
void vga_write_general(uint16_t off, uint8_t data);

[[gnu::always_inline]] inline void vga_write(uint16_t off, uint8_t data) {
  if (!vga.direct) return vga_write_general(off, data);
  // Write mode 0, replace, no rotation, all planes: what the glyph loops run in.
  const uint32_t m = vga.bit_mask32;
  const uint32_t v = (vgabits::spread(data) & vga.cpu32) | vga.forced32;
  vga.planes[off] = (v & m) | (vga.latch & ~m);
  note_video_write();
}

// Port side of the parts that are not on the hot path.
void vga_port_write(uint16_t port, uint8_t value);
uint8_t vga_port_read(uint16_t port);

// Power-on state: all registers and planes zero, Map Mask 0Fh, Bit Mask FFh, pixel mask FFh,
// the display off. The BIOS mode set then loads a mode's values.
void vga_reset();

// Stand-in for the CRTC programming of a mode set.
void vga_set_display(const VgaDisplay& d);

// Plane p's byte at off, without touching the latches (for dumps, tests, the picture).
inline uint8_t vga_plane_byte(int p, uint16_t off) {
  return static_cast<uint8_t>(vga.planes[off] >> (8 * p));
}
