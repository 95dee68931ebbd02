#pragma once
// qmcfg's icon, drawn at any size from the program's own Korean font: the syllable 설 (of
// 설정, settings) in white on the blue of the environment's screen, under the title bar's
// sky blue, as the program itself shows its screens.
#include <cstdint>
#include <vector>

struct Icon {
  int size = 0;
  std::vector<uint32_t> rgba;  // size * size pixels, row by row, each 0xAABBGGRR in memory order
};

// The icon of size x size pixels (16 to 512). The glyph is scaled by whole numbers, every
// font pixel a square, so that the icon is as sharp as the screen.
Icon drawicon(int size);
