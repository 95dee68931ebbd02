#pragma once
// The video BIOS's table of modes: the register values a mode set loads and the geometry it
// records. Values are those of the standard VGA parameter tables; modes 25h and 29h are
// the planar 640x480 and 800x600 modes of an extended BIOS.
#include <array>
#include <cstdint>
#include <optional>

enum class DacTable : uint8_t {
  ega,   // the 64 colours rgbRGB of the EGA: bits 2-0 two thirds, bits 5-3 one third
  cga,   // 200-line modes: 16 colours in bits 0-2 and 4 (intensity), colour 6 brown
  mono,  // grey levels: bit 3 video, bit 4 intensity
};

struct VideoModeParams {
  uint8_t number;
  bool graphics;
  uint16_t width, height;  // pixels shown
  uint8_t columns, rows, char_height;
  uint16_t page_size;
  uint8_t misc_output;
  std::array<uint8_t, 4> seq;    // sequencer registers 1-4
  std::array<uint8_t, 20> attr;  // attribute registers 00h-13h
  std::array<uint8_t, 9> gc;     // graphics controller registers 0-8
  DacTable dac;
};

std::optional<VideoModeParams> vga_mode_params(uint8_t mode);

// DAC register i (0-255) of a table, as 6-bit red, green, blue; registers 40h-FFh are 0.
std::array<uint8_t, 3> dac_default(DacTable t, int i);
