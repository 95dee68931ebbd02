#pragma once
// Register writes to the EGA/VGA graphics controller and sequencer, each one 16-bit output
// with the index in the low byte and the value in the high byte.
#include <cstdint>

#include "pc/hw/ports.h"

inline constexpr uint16_t gcport = 0x3ce, seqport = 0x3c4;

// Graphics controller indices.
enum : uint8_t {
  GC_SETRESET = 0,
  GC_ENABLESETRESET = 1,
  GC_FUNCTION = 3,  // Data Rotate/Function Select
  GC_READMAP = 4,
  GC_MODE = 5,
  GC_BITMASK = 8,
};
inline constexpr uint8_t SEQ_MAPMASK = 2;

inline void gcwrite(uint8_t index, uint8_t value) {
  outpw(gcport, static_cast<uint16_t>(index | value << 8));
}
inline void seqwrite(uint8_t index, uint8_t value) {
  outpw(seqport, static_cast<uint16_t>(index | value << 8));
}
