#pragma once
// Real-mode memory of the modelled PC, reached by segment and offset. Segment A000h is the
// VGA planar window (a read loads the latches, a write goes through the graphics
// controller), B000h the Hercules page, 0040h the BIOS data area. Other addresses read as
// FFh and ignore writes.
#include <cstdint>

uint8_t peekb(uint16_t seg, uint16_t off);
void pokeb(uint16_t seg, uint16_t off, uint8_t value);
// Word accesses are two byte accesses, low byte (lower address) first, as an 8-bit bus does.
uint16_t peekw(uint16_t seg, uint16_t off);
void pokew(uint16_t seg, uint16_t off, uint16_t value);
