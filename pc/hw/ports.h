#pragma once
// Port I/O of the modelled PC, dispatched to the device models of the installed card:
// VGA: 3C0h/3C1h attribute controller, 3C2h/3CCh miscellaneous output, 3C4h/3C5h sequencer,
// 3C6h-3C9h DAC, 3CEh/3CFh graphics controller, 3DAh input status (3BAh while the
// miscellaneous output selects mono addressing). Hercules: 3B0h-3B7h CRTC, 3B8h mode
// control, 3BAh status, 3BFh configuration. Unanswered ports read FFh.
#include <cstdint>

#include "pc/hw/vga.h"

namespace pcports {
void write_slow(uint16_t port, uint8_t value);
uint8_t read_slow(uint16_t port);
}  // namespace pcports

// The graphics controller and sequencer take the glyph and fill loops' register writes, so
// they are decoded here; everything else goes through the dispatcher.
[[gnu::always_inline]] inline void outp(uint16_t port, uint8_t value) {
  if (installed_card() == VideoCard::vga && vga_register_write(port, value)) return;
  pcports::write_slow(port, value);
}

// A 16-bit output: the low byte to `port`, the high byte to `port` + 1 (index, then data).
[[gnu::always_inline]] inline void outpw(uint16_t port, uint16_t value) {
  outp(port, static_cast<uint8_t>(value));
  outp(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

inline uint8_t inp(uint16_t port) {
  return pcports::read_slow(port);
}
