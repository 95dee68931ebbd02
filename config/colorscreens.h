#pragma once
// The colour setting screens: one writable label per colour element, which is at the same time the
// item text of its section menu, the section handlers, and the colour picker.
//
// A label is a 16-byte head (space, key letter, element name, colon, space) and a tail that names
// the colours; main-menu labels are 47 bytes long, all others 48, and a label's length never
// changes.
#include <array>
#include <cstdint>

#include "config/configfile.h"

constexpr int colorlabelhead = 16;
constexpr int colorlabelbytes = 49;  // the longest label and its NUL

struct ColorLabel {
  char text[colorlabelbytes];
};

// All 36 labels, group by group in file order.
extern ColorLabel colorlabels[colorentrycount];
// Index in colorlabels of each group's first label: the sizes of the groups before it.
inline constexpr std::array<int16_t, colorgroupcount> colorlabelfirst = [] {
  std::array<int16_t, colorgroupcount> first{};
  for (int g = 1; g < colorgroupcount; ++g)
    first[g] = static_cast<int16_t>(first[g - 1] + colorgroupsize[g - 1]);
  return first;
}();
char* colorlabel(int16_t group, int16_t index);

// Rewrites the label in place: its head, the background's name, " 바탕의 ", the foreground's name,
// padded with spaces to the label's length.
void formatcolorlabel(char* label, uint8_t colour);
// Formats every label with its current colour byte.
void refreshlabels();

// Result of the picker; both -1 when it was cancelled.
struct ColorChoice {
  int16_t background;
  int16_t foreground;
};
// Opens the picker with its top-left corner at cell (x, y): a grid of every foreground (column) on
// every background (row), 16 x 16, or 2 x 1 on Hercules (reverse and normal video), where Enter
// gives background 15, foreground 0 or background 0, foreground 15.
ColorChoice pickcolor(int16_t x, int16_t y);

// Picks a colour for element `index` of `group` and stores it in the model and its label.
void setgroupcolor(int16_t group, int16_t index);
// The section handlers of the menus, one per colour group.
template <ColorGroup G>
void setcolorentry(int16_t index) {
  setgroupcolor(G, index);
}
