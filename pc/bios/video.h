#pragma once
// The video BIOS of the modelled PC: power-on of the video card and the INT 10h services.
// The BIOS drives the card models only through ports and memory, as a ROM BIOS does.
//
// INT 10h, as modelled:
//   AH = 00h  set mode AL; bit 7 of AL keeps video memory. Loads the mode's sequencer,
//             attribute, graphics-controller and DAC values, clears a graphics page (all four
//             planes, 64 KB) to 0, and records the mode in the BIOS data area (0040:0049
//             mode, 004A columns, 004C page size, 0084 rows - 1, 0085 character height).
//             VGA modes: text 00h-03h and 07h; planar 0Dh (320x200), 0Eh (640x200), 0Fh
//             (640x350 mono), 10h (640x350), 11h (640x480 mono), 12h (640x480), 25h
//             (640x480) and 29h (800x600, 100 bytes a pixel row). A Hercules machine knows
//             only mode 07h, which puts the card back into text mode. Any other mode
//             changes nothing.
//   AH = 06h  scroll a window up by AL character rows (AL = 0, or AL at least the window's
//   AH = 07h  height, blanks it), down for 07h. CH, CL upper left, DH, DL lower right
//             corner in character cells of the mode (8 pixels wide, 8, 14 or 16 lines high;
//             16 in modes 11h, 12h, 25h and 29h); a corner beyond the screen is moved back
//             onto its last row or column. In planar modes the rows move through write mode
//             1 and the blank rows get colour BH through write mode 2; afterwards Map Mask is
//             0Fh, Bit Mask FFh, Data Rotate 00h and Mode 00h. In mode 07h on a Hercules
//             machine the text words at B000h move and blank ones get attribute BH. VGA text
//             memory is not modelled, so text modes on a VGA do not scroll.
//   AH = 0Fh  AL = mode (bit 7 set when the last mode set kept memory), AH = columns, BH = 0.
//   AX = 1000h  palette register BL (00h-14h) := BH.
//   AX = 1007h  BH := palette register BL (00h-14h).
//   AX = 1010h  DAC register BL := red DH, green CH, blue CL (6 bits each).
//   AX = 1015h  DH, CH, CL := red, green, blue of DAC register BL.
// The 10h functions exist only on a VGA. Other functions leave the registers unchanged.
#include "pc/cpu.h"
#include "pc/hw/card.h"

// Power-on of the video half of the machine: installs card c, resets both card models,
// points INT 10h at int10_handler and sets the start-up mode (03h on a VGA, 07h on a
// Hercules machine). Front ends call it with the card QMCFG_ADAPTER names.
void video_reset(VideoCard c);

void int10_handler(Regs& r);

// INT 10h with these registers, through the vector as a program calls it; returns them as
// the service left them. For tests and tools.
Regs int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
