#include "tools/hanline/hanline.h"

#include <algorithm>
#include <cstring>

#include "config/fonts/fonts.h"
#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/font.h"
#include "hangul/style.h"
#include "hangul/vgaregs.h"
#include "pc/bios/video.h"

namespace {

// The built-in Korean font: 8 initial, 4 medial and 4 final banks in one block.
const HANFONT builtinhanfont = {korean_font_data + korean_font_initials,
                                korean_font_data + korean_font_medials,
                                korean_font_data + korean_font_finals, 0};
const ENGFONT builtinengfont = {english_font_data};

void putglyph(int16_t column, int16_t row, const uint8_t* glyph, int16_t count) {
  adaptertable.putglyph[hanadapter](column, row, glyph, count, fgcolor);
}

// Returns the last row drawn on.
int16_t drawtext(const std::string& text, int16_t column, int16_t row, const HanLineOptions& o) {
  uint8_t glyph[32];
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (column >= hancols) {
      column = 0;
      ++row;
    }
    if (c == '\n') {
      column = 0;
      ++row;
    } else if (c >= 0x80 && i + 1 < text.size()) {
      hancomposeglyph(c, static_cast<uint8_t>(text[++i]), glyph);
      hanapplystyle(hanstylefrombyte(o.hanstyle), glyph, 32);
      putglyph(column, row, glyph, 32);
      column += 2;
    } else {
      std::memcpy(glyph, engfont->glyphs + 16 * c, 16);
      hanapplystyle(hanstylefrombyte(o.engstyle), glyph, 16);
      putglyph(column, row, glyph, 16);
      column += 1;
    }
  }
  return row;
}

}  // namespace

ScreenPicture hanline_render(const std::string& johab, const HanLineOptions& o) {
  video_reset(o.card);
  const bool vga = o.card == VideoCard::vga;
  hansetmode(vga ? 18 : MODE_SETHERC640);
  hansetfont(&builtinhanfont);
  hansetengfont(&builtinengfont);
  hansetclearcolor(o.bg);
  hancleardevice();
  hansetcolor(o.fg);
  hansetbkcolor(o.bg);
  hansetwritemode(o.writemode);
  if (vga) gcwrite(GC_FUNCTION, hanfunctionvalue(writemode));
  const int16_t last = drawtext(johab, 1, 1, o);
  if (vga) gcwrite(GC_FUNCTION, 0);

  ScreenPicture screen;
  capture_screen(screen);
  if (o.fullscreen) return screen;
  ScreenPicture rows;
  rows.width = screen.width;
  rows.height = std::min(16 * (last + 2), screen.height);
  rows.rgb.assign(screen.rgb.begin(), screen.rgb.begin() + rows.width * rows.height);
  return rows;
}
