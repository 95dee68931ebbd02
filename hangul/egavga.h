#pragma once
// The EGA/VGA planar back-end: the page at A000h driven through the graphics controller and
// the sequencer. Every operation leaves Enable Set/Reset 00h, Bit Mask FFh, Mode 00h and Map
// Mask 0Fh behind, which the others rely on.
#include <cstdint>

inline constexpr uint16_t egavgasegment = 0xa000;

// Draws an 8x16 (count 16) or 16x16 (count 32) glyph at the cell in colour, opaque over
// bkcolor when writemode is -1, else through the Function Select register's combination.
void egavga_putglyph(int16_t column, int16_t row, const uint8_t* glyph, int16_t count,
                     int16_t colour);
void egavga_fillrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, int16_t colour);
void egavga_bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void egavga_clear();  // BIOS scroll-up of the whole screen in hanclearcolor
void egavga_close();  // text mode 3
// Saved images: per pixel row, w bytes of plane 3, then 2, 1, 0.
void egavga_getrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, uint8_t* buffer);
void egavga_putrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, const uint8_t* buffer);
void egavga_getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer);
void egavga_putimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* buffer);
