// The colours and the write mode that every drawing operation reads.
#include "hangul/drawstate.h"

// Plain globals behind setters and getters; code that reads the variables directly sees a new
// value at once. Colours are stored unchecked, while the write mode is range-checked.
int16_t fgcolor = 15;
int16_t bkcolor = 0;
int16_t cursorcolor = 15;
int16_t writemode = 0;

void hansetcolor(int16_t colour) {
  fgcolor = colour;
}
int16_t hangetcolor() {
  return fgcolor;
}
void hansetbkcolor(int16_t colour) {
  bkcolor = colour;
}
int16_t hangetbkcolor() {
  return bkcolor;
}
void hansetcursorcolor(int16_t colour) {
  cursorcolor = colour;
}
int16_t hangetcursorcolor() {
  return cursorcolor;
}

void hansetwritemode(int16_t mode) {
  // With mode 3 set, 5 or -2 leaves 3 in force.
  if (mode >= WRITE_OPAQUE && mode <= 4) writemode = mode;
}
int16_t hangetwritemode() {
  return writemode;
}
