#pragma once
// One line of Johab text drawn by the display library into the modelled card, as a picture.
#include <cstdint>
#include <string>

#include "pc/hw/card.h"
#include "pc/picture/picture.h"

struct HanLineOptions {
  VideoCard card = VideoCard::vga;
  int16_t fg = 15, bg = 1;  // bg is also the EGA/VGA screen's clear colour
  int16_t writemode = -1;
  uint8_t hanstyle = 0, engstyle = 0;  // style record bytes
  bool fullscreen = false;             // else only the text rows and a margin row around them
};

// Powers on the card, selects the library's mode (18, or -6 on Hercules), installs the
// built-in fonts and draws the text from cell (1, 1) with the library's text engine: two-byte
// characters composed and styled with hanstyle, single-byte ones from the English font styled
// with engstyle; tabs, newlines and the right edge move the position as the engine does.
ScreenPicture hanline_render(const std::string& johab, const HanLineOptions& options);
