#pragma once
// Thin wrappers around the video BIOS (INT 10h): palette and DAC registers, current mode.
// Only the low bytes of the arguments reach the registers.
#include <array>
#include <cstdint>

// Palette register values of colour numbers 0..15 (the EGA default palette, 6 brown).
inline constexpr std::array<uint8_t, 16> palettevalues = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f,
};

void hansetpalreg(int16_t reg, int16_t value);    // AX=1000h
void hansetpalette(int16_t reg, int16_t colour);  // value palettevalues[colour]
int16_t hangetpalreg(int16_t reg);                // AX=1007h
// The DAC register that colour's palette register selects under the default palette.
void hansetrgbpalette(int16_t colour, int16_t red, int16_t green, int16_t blue);     // AX=1010h
void hangetrgbpalette(int16_t colour, int16_t* red, int16_t* green, int16_t* blue);  // AX=1015h
int16_t hangetbiosmode();                                                            // AH=0Fh
