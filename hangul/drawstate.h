#pragma once
// The drawing state every drawing operation reads: colours and the write mode.
#include <cstdint>

extern int16_t fgcolor;      // glyph pixels; initially 15
extern int16_t bkcolor;      // rest of the cell when opaque; initially 0
extern int16_t cursorcolor;  // the line editor's character under the cursor; initially 15
extern int16_t writemode;    // -1 opaque, or 0..4; initially 0

inline constexpr int16_t WRITE_OPAQUE = -1;

void hansetcolor(int16_t colour);
int16_t hangetcolor();
void hansetbkcolor(int16_t colour);
int16_t hangetbkcolor();
void hansetcursorcolor(int16_t colour);
int16_t hangetcursorcolor();
// Takes -1..4; any other value is ignored and the mode stays as it was.
void hansetwritemode(int16_t mode);
int16_t hangetwritemode();

// The graphics controller's Data Rotate/Function Select value for a write mode while a string
// is drawn: (4 - mode) * 8 for 0..4 (32 and 0 replace, 24 XOR, 16 OR, 8 AND), 0 when opaque.
constexpr uint8_t hanfunctionvalue(int16_t mode) {
  return mode >= 0 && mode <= 4 ? static_cast<uint8_t>((4 - mode) * 8) : 0;
}
