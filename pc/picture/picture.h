#pragma once
// The screen picture: what the modelled card shows, as RGB pixels, and PNG files of it.
//
// VGA graphics modes: each pixel's four plane bits, masked by Colour Plane Enable, select
// a palette register; its value (with Colour Select as the card combines them) and the
// pixel mask select a DAC register, whose 6-bit components become 8-bit ones (x * 255 / 63,
// rounded as (x << 2) | (x >> 4)). The picture is black while the screen is off (sequencer
// Clocking Mode bit 5) or the palette is given to the CPU (attribute index bit 5 clear).
// Hercules graphics: the page through the CRTC geometry and the displayed page, lit pixels
// white; black while the display is disabled.
// Text modes (whose memory is not modelled) give a black picture of the mode's size:
// 720 x 400 for 80 columns on a VGA, 360 x 400 for 40, and the CRTC's raster on Hercules
// (720 x 350 in mode 07h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScreenPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // width * height pixels, row by row, each 0x00rrggbb
  uint32_t border = 0;        // the colour around the picture (the VGA overscan register)

  uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

constexpr uint32_t kHerculesLit = 0xffffff;

// Fills `picture` with the current screen; reuses its buffer when the size is unchanged.
void capture_screen(ScreenPicture& picture);

// The video memory a picture was last read from, kept to find the rows that changed since.
struct ScreenMemory {
  std::vector<uint32_t> planes;  // the VGA planes
  std::vector<uint8_t> page;     // the Hercules page
};

// Brings `picture` up to the screen. With `whole` every row is read (and `memory` filled);
// else, when only video memory was written since the picture was read from `memory`, only
// the rows whose bytes differ from it are read again. rows[y] says whether row y was read.
void capture_screen_rows(ScreenPicture& picture, ScreenMemory& memory, bool whole,
                         std::vector<uint8_t>* rows);

// Writes an 8-bit RGB PNG: into a new temporary beside the target (".NAME.png.XXXXXX"), then
// renamed over it once complete, so the target is either the old file or the whole new one. A
// target that exists and is no regular file (a directory, a device, a FIFO, a link) is refused
// and left alone. False, with the reason in *error when given, when it cannot be written; only
// the temporary is removed then. A replaced file keeps its permission bits.
bool write_png(const char* path, const ScreenPicture& picture, std::string* error);
bool write_png(const char* path, const ScreenPicture& picture);

// Reads a PNG written by write_png (or any PNG libpng can turn into 8-bit RGB), for golden
// picture tests. False when the file is missing or not a PNG.
bool read_png(const char* path, ScreenPicture& picture);
