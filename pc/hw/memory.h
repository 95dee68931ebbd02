#pragma once
// Real-mode memory of the modelled PC, reached by segment and offset (linear address
// segment * 16 + offset):
//   00000h-0FFFFh  conventional RAM: the interrupt table area and the BIOS data area at
//                  0040:0000 (the first 64 KB; the rest of conventional memory is absent)
//   A0000h-AFFFFh  the VGA planar window, when a VGA is installed and its memory map
//                  selects it: a read loads the latches, a write goes through the graphics
//                  controller and sequencer (pc/hw/vga.h)
//   B0000h-BFFFFh  the Hercules page, when a Hercules card is installed (the upper 32 KB
//                  only when its configuration maps it)
// Other addresses read as FFh and ignore writes.
#include <cstdint>

#include "pc/hw/hercules.h"
#include "pc/hw/vga.h"

// The segment of the BIOS data area.
constexpr uint16_t kBiosDataSeg = 0x40;

namespace pcmem {
extern uint8_t ram[0x10000];
uint8_t read_linear(uint32_t linear);
void write_linear(uint32_t linear, uint8_t value);
constexpr uint32_t linear(uint16_t seg, uint16_t off) {
  return (uint32_t{seg} << 4) + off;
}
}  // namespace pcmem

[[gnu::always_inline]] inline uint8_t peekb(uint16_t seg, uint16_t off) {
  if (seg == 0xa000 && vga.window) return vga_read(off);
  if (seg == 0xb000) return hercules_read(off);
  return pcmem::read_linear(pcmem::linear(seg, off));
}

[[gnu::always_inline]] inline void pokeb(uint16_t seg, uint16_t off, uint8_t value) {
  if (seg == 0xa000) {
    if (vga.window) vga_write(off, value);
    return;
  }
  if (seg == 0xb000) return hercules_write(off, value);
  pcmem::write_linear(pcmem::linear(seg, off), value);
}

// Word accesses are two byte accesses, low byte (lower address) first, as an 8-bit bus does;
// the offset wraps within the segment.
inline uint16_t peekw(uint16_t seg, uint16_t off) {
  const uint8_t lo = peekb(seg, off);
  return static_cast<uint16_t>(lo | peekb(seg, static_cast<uint16_t>(off + 1)) << 8);
}

inline void pokew(uint16_t seg, uint16_t off, uint16_t value) {
  pokeb(seg, off, static_cast<uint8_t>(value));
  pokeb(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(value >> 8));
}

// Empties conventional RAM (interrupt table area and BIOS data area) to zero.
void ram_clear();
