#pragma once
// The Hercules back-end: the monochrome page at B000h, pixel row y in bank y mod 4 (8 KB
// apart) at (y div 4) * hancols.
#include <array>
#include <cstdint>

inline constexpr uint16_t herculessegment = 0xb000;
inline constexpr uint16_t hercbanksize = 0x2000;

// CRTC R0..R13, then the mode-control value.
inline constexpr std::array<uint8_t, 15> herc720table = {
    0x35, 0x2d, 0x2e, 0x07, 0x5b, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x0a};
// The mode-control value, then CRTC R0..R11.
inline constexpr std::array<uint8_t, 13> herc640table = {0x02, 0x31, 0x28, 0x29, 0x08, 0x68, 0x02,
                                                         0x64, 0x65, 0x02, 0x03, 0x00, 0x00};

void herc_set720x348();
void herc_set640x400();

// Offset of pixel row y in the page.
uint16_t herc_rowaddr(int16_t y);
// Offset a moved down one pixel row: the next bank, or bank 0 one group of four rows on.
uint16_t herc_nextrow(uint16_t a);

// Non-zero colour lights the glyph's pixels, colour 0 the rest of the cell.
void herc_putglyph(int16_t column, int16_t row, const uint8_t* glyph, int16_t count,
                   int16_t colour);
void herc_fillrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, int16_t colour);
void herc_bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void herc_clear();
void herc_close();  // text mode 7
// Saved images: per pixel row, w bytes.
void herc_getrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, uint8_t* buffer);
void herc_putrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, const uint8_t* buffer);
void herc_getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer);
void herc_putimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* buffer);
