#pragma once
// The Hercules graphics card of the modelled PC: a 64 KB page at B0000h-BFFFFh, the 6845
// CRTC, the mode-control and configuration ports and the status port.
//
// Ports (the card decodes 3B0h-3B7h as four copies of the CRTC pair):
//   3B4h CRTC index (R0-R17), 3B5h CRTC data; R14-R17 read back, the others read 00h
//   3B8h mode control, write only   p.b.e.g.  g graphics, e display enable, b blink,
//                                             p display page 1 (B8000h) instead of page 0
//   3BAh status, read only          v...d..h  v 0 during vertical retrace, d video dot,
//                                             h horizontal retrace; v and h toggle per read
//   3BFh configuration, write only  ......ug  g: graphics may be selected; u: the upper
//                                             32 KB (B8000h-BFFFFh) is mapped and page 1
//                                             may be displayed
// The configuration comes up as 03h, as if the machine had been set up to allow graphics
// on both pages, because the programs that drive the card do not write it.
//
// CRTC registers used for the picture: R1 characters per row, R6 character rows, R9 scan
// lines per character row minus one, R12:R13 start address in words. In graphics mode each
// character is one word (16 pixels) and scan line s of a character row is read from bank
// s mod 4 (offset 2000h × bank), so R9 = 3 gives the four interleaved 8 KB banks. In text
// mode a character is 9 pixels wide.
#include <array>
#include <cstdint>

#include "pc/hw/card.h"

struct Hercules {
  std::array<uint8_t, 0x10000> page;
  uint8_t crtc_index;
  std::array<uint8_t, 18> crtc;
  uint8_t mode;
  uint8_t config;
  uint32_t status_reads;
  uint32_t window;  // bytes of the page decoded from B0000h on: 0 (no card), 8000h or 10000h
};

extern Hercules herc;

inline uint8_t hercules_read(uint16_t off) {
  return off < herc.window ? herc.page[off] : 0xff;
}
inline void hercules_write(uint16_t off, uint8_t value) {
  if (off >= herc.window) return;
  herc.page[off] = value;
  note_video_write();
}

void hercules_port_write(uint16_t port, uint8_t value);
uint8_t hercules_port_read(uint16_t port);

// Power-on: page and CRTC zero, mode control 00h (text, display off), configuration 03h.
void hercules_reset();

// Recomputes which part of the page is decoded, after the card or the configuration changed.
void hercules_update_window();

// What the CRTC and the mode-control port make the card show.
struct HerculesDisplay {
  bool graphics;      // graphics selected and allowed by the configuration
  bool enabled;       // display enable set and a non-empty raster programmed
  int width, height;  // pixels; 720 x 350 when the CRTC describes no raster
  int columns;        // R1: characters (words in graphics mode) per character row
  int scanlines;      // R9 + 1
  uint16_t start;     // R12:R13, in words
  uint16_t base;      // 0000h, or 8000h for page 1
};
HerculesDisplay hercules_display();

// Page offset of the byte that holds pixels 8 * byte .. 8 * byte + 7 of pixel row y in
// graphics mode (bit 7 is the leftmost pixel).
inline uint16_t hercules_offset(const HerculesDisplay& d, int y, int byte) {
  const int row = y / d.scanlines, bank = y % d.scanlines & 3;
  const uint32_t word = (d.start + row * d.columns + (byte >> 1)) & 0xfff;
  return static_cast<uint16_t>(d.base + (bank << 13) + (word << 1) + (byte & 1));
}
