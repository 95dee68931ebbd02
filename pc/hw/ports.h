#pragma once
// Port I/O of the modelled PC, dispatched to the device models:
// 3C0h attribute controller, 3C4h/3C5h sequencer, 3C8h/3C9h DAC, 3CEh/3CFh graphics
// controller, 3B4h/3B5h Hercules CRTC, 3B8h Hercules mode control.
#include <cstdint>

void outp(uint16_t port, uint8_t value);
// A 16-bit output: the low byte to `port`, the high byte to `port` + 1 (index, then data).
void outpw(uint16_t port, uint16_t value);
uint8_t inp(uint16_t port);
