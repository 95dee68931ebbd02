// One line of Johab text drawn with the built-in fonts into a picture.
#include "tools/hanline/hanline.h"

#include <algorithm>

#include "config/fonts/fonts.h"
#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/font.h"
#include "hangul/style.h"
#include "hangul/text.h"
#include "pc/bios/video.h"

namespace {

// The built-in Korean font: 8 initial, 4 medial and 4 final banks in one block.
const HANFONT builtinhanfont = {korean_font_data + korean_font_initials,
                                korean_font_data + korean_font_medials,
                                korean_font_data + korean_font_finals, 0};
const ENGFONT builtinengfont = {english_font_data};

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
  hanstyle = hanstylefrombyte(o.hanstyle);
  engstyle = hanstylefrombyte(o.engstyle);
  hanouttextxy(1, 1, johab.c_str());
  // A text that fills the last column leaves the position on the next row, where nothing
  // was drawn.
  const bool wrapped = hantextpos.column == 0 && !johab.empty() && johab.back() != '\n';
  const int16_t last = static_cast<int16_t>(hantextpos.row - (wrapped ? 1 : 0));

  ScreenPicture screen;
  capture_screen(screen);
  if (o.fullscreen) return screen;
  ScreenPicture rows;
  rows.width = screen.width;
  rows.height = std::min(16 * (last + 2), screen.height);
  rows.rgb.assign(screen.rgb.begin(), screen.rgb.begin() + rows.width * rows.height);
  return rows;
}
