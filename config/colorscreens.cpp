// The colour labels of the 36 elements, the section handlers and the colour picker.
#include "config/colorscreens.h"

#include <cstring>

#include "config/keyboard.h"
#include "config/popup.h"
#include "hangul/display.h"
#include "johab/literal.h"
#include "pc/bios/timer.h"

namespace {

template <std::size_t N>
constexpr ColorLabel makelabel(const johab::Text<N>& head, int length) {
  static_assert(N == colorlabelhead);
  ColorLabel label{};
  for (int i = 0; i < length; ++i) label.text[i] = i < colorlabelhead ? head.data[i] : ' ';
  return label;
}

constexpr auto& ofbackground = " 바탕의 "_johab;
static_assert(ofbackground.size() == 8);
static_assert(colorlabelhead + 2 * colornamebytes + ofbackground.size() == 46);

}  // namespace

static_assert(colorlabelfirst[GROUP_MISC] + colorgroupsize[GROUP_MISC] == colorentrycount);

ColorLabel colorlabels[colorentrycount] = {
    makelabel(" B  바    탕  : "_johab, 47),  // main menu: background
    makelabel(" S  단 축 키  : "_johab, 47),  // shortcut key
    makelabel(" I  내    부  : "_johab, 47),  // inside
    makelabel(" T  제    목  : "_johab, 47),  // title
    makelabel(" A  막    대  : "_johab, 47),  // bar
    makelabel(" B 바    탕   : "_johab, 48),  // window: background
    makelabel(" O 테 두 리   : "_johab, 48),  // border
    makelabel(" M 전 달 말   : "_johab, 48),  // message
    makelabel(" S 커    서   : "_johab, 48),  // cursor
    makelabel(" B  바    탕  : "_johab, 48),  // error box: background
    makelabel(" I  항    목  : "_johab, 48),  // item
    makelabel(" T  글 자 색  : "_johab, 48),  // text colour
    makelabel(" L  선(라인)  : "_johab, 48),  // line
    makelabel(" W  상    자  : "_johab, 48),  // confirmation box: box
    makelabel(" B  바    탕  : "_johab, 48),  // background
    makelabel(" M  전 달 말  : "_johab, 48),  // message
    makelabel(" C  문    자  : "_johab, 48),  // help window: characters
    makelabel(" W  상    자  : "_johab, 48),  // box
    makelabel(" L  선(라인)  : "_johab, 48),  // line
    makelabel(" T  제    목  : "_johab, 48),  // title
    makelabel(" T  문    자  : "_johab, 48),  // title: characters
    makelabel(" W  상    자  : "_johab, 48),  // box
    makelabel(" D  도    형  : "_johab, 48),  // figure
    makelabel(" C  색    상  : "_johab, 48),  // graphic characters: colour
    makelabel(" W  상    자  : "_johab, 48),  // box
    makelabel(" T  제    목  : "_johab, 48),  // title
    makelabel(" S  커    서  : "_johab, 48),  // cursor
    makelabel(" I  항     목 : "_johab, 48),  // miscellany: item
    makelabel(" T  보통 글자 : "_johab, 48),  // normal text
    makelabel(" R  블     럭 : "_johab, 48),  // block
    makelabel(" N  강     조 : "_johab, 48),  // emphasis
    makelabel(" M  상 태  행 : "_johab, 48),  // status line
    makelabel(" S  찾     기 : "_johab, 48),  // search
    makelabel(" B  아래 강조 : "_johab, 48),  // lower emphasis
    makelabel(" L  제일 윗줄 : "_johab, 48),  // topmost line
    makelabel(" H  윗줄 강조 : "_johab, 48),  // top-line emphasis
};

char* colorlabel(int16_t group, int16_t index) {
  return colorlabels[colorlabelfirst[group] + index].text;
}

void formatcolorlabel(char* label, uint8_t colour) {
  const size_t length = std::strlen(label);
  char text[colorlabelbytes];
  std::memcpy(text, label, colorlabelhead);
  char* p = text + colorlabelhead;
  for (const char* part :
       {colornames[colour >> 4], ofbackground.c_str(), colornames[colour & 15]}) {
    const size_t n = std::strlen(part);
    std::memcpy(p, part, n);
    p += n;
  }
  std::memset(p, ' ', length - static_cast<size_t>(p - text));
  std::memcpy(label, text, length);
}

void refreshlabels() {
  for (int16_t g = 0; g < colorgroupcount; ++g)
    for (int16_t i = 0; i < colorgroupsize[g]; ++i)
      formatcolorlabel(colorlabel(g, i), colorgroup(g)[i]);
}

namespace {

constexpr char spinner[] = "I/-\\";
constexpr int spinnersteps = 4;
constexpr unsigned spinnerdelayms = 50;

struct Grid {
  int16_t columns, rows;
};

// Moves the cursor for a movement key on a grid whose cells count from 1; other keys leave it. Left
// and Right run through the cells row by row and wrap from one end to the other.
void movecursor(int16_t key, Grid g, int16_t& column, int16_t& row) {
  switch (key) {
    case kKeyHome:
      column = 1, row = 1;
      return;
    case kKeyEnd:
      column = g.columns, row = g.rows;
      return;
    case kKeyUp:
      row = row == 1 ? g.rows : row - 1;
      return;
    case kKeyDown:
      row = row == g.rows ? 1 : row + 1;
      return;
    case kKeyLeft:
      if (--column < 1) column = g.columns, row = row == 1 ? g.rows : row - 1;
      return;
    case kKeyRight:
      if (++column > g.columns) column = 1, row = row == g.rows ? 1 : row + 1;
      return;
  }
}

// Cell (column, row) shows its character in foreground column - 1 on background row - 1.
void drawcell(PopupWindow* w, int16_t column, int16_t row, char c) {
  windowchar(w, static_cast<int8_t>(column), static_cast<int8_t>(row), c, column - 1, row - 1);
}

}  // namespace

ColorChoice pickcolor(int16_t x, int16_t y) {
  const bool hercules = hanadapter == ADAPTER_HERCULES;
  const Grid grid = hercules ? Grid{2, 1} : Grid{16, 16};
  PopupWindow* w = openwindow(static_cast<int8_t>(x), static_cast<int8_t>(y),
                              static_cast<int8_t>(x + grid.columns + 1),
                              static_cast<int8_t>(y + grid.rows + 1), 8);
  for (int16_t r = 1; r <= grid.rows; ++r)
    for (int16_t c = 1; c <= grid.columns; ++c) drawcell(w, c, r, 'o');

  int16_t column = 1, row = grid.rows;
  int k = 0;
  for (;;) {
    const int16_t key = getkey(1);
    if (key == kNoKey) {
      drawcell(w, column, row, spinner[k]);
      k = (k + 1) % spinnersteps;
      delay(spinnerdelayms);
      continue;
    }
    drawcell(w, column, row, 'o');
    if (key == kKeyEnter) {
      closewindow(w);
      // The two Hercules cells are reverse and normal video: bytes F0 and 0F.
      if (hercules) return column == 1 ? ColorChoice{15, 0} : ColorChoice{0, 15};
      return {static_cast<int16_t>(row - 1), static_cast<int16_t>(column - 1)};
    }
    if (key == kKeyEsc) {
      closewindow(w);
      return {-1, -1};
    }
    movecursor(key, grid, column, row);
    k = 0;
  }
}

void setgroupcolor(int16_t group, int16_t index) {
  const ColorChoice c = pickcolor(hancols - 20, 5);
  if (c.background + c.foreground < 0) return;
  const auto colour = static_cast<uint8_t>(c.background * 16 + c.foreground);
  formatcolorlabel(colorlabel(group, index), colour);
  colorgroup(group)[index] = colour;
}
