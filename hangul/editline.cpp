// The line editor: its keys, redraws and blinking cursor, and the syllable an input method
// composes at the cursor.
#include "hangul/editline.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/keys.h"
#include "hangul/style.h"
#include "hangul/text.h"
#include "pc/bios/hangulkbd.h"
#include "pc/cpu.h"

char editbuffer[editbufferbytes];
int16_t editcol, editrow;
int16_t editmax;
uint8_t editcursor;
uint8_t editlength;
int16_t insertmode = 1;
uint32_t blinkticks = 7;

namespace {

constexpr int lasttextbyte = editbufferbytes - 1;  // the zero of the longest text

// INT 16h function 1: whether a key word (the Ctrl-Break word included) is waiting.
bool keywaiting() {
  Regs r;
  r.ax = 0x0100;
  intcall(0x16, r);
  return !r.carry;
}

// INT 1Ah function 0: the BIOS tick count.
uint32_t tickcount() {
  Regs r;
  r.ax = 0x0000;
  intcall(0x1a, r);
  return uint32_t{r.cx} << 16 | r.dx;
}

// The text up to its zero byte.
int textlength() {
  return static_cast<int>(strnlen(editbuffer, lasttextbyte));
}

bool typesacharacter(int16_t key) {
  return (key >= 32 && key <= 126) || key < 0;
}

int16_t fieldcolumn(int i) {
  return static_cast<int16_t>(editcol + i);
}

// The bytes of the character at byte i: a Korean character is a byte of 80h or more and the byte
// after it, anything else one byte; 0 at the end of the text. Characters are found from the
// text's start, so that a second byte of 80h or more is never taken for a first one.
int characterbytes(int i) {
  const int length = textlength();
  if (i >= length) return 0;
  return static_cast<uint8_t>(editbuffer[i]) >= 0x80 && i + 1 < length ? 2 : 1;
}

// The start of the last character that begins at or before byte i.
int characterstart(int i) {
  int at = 0;
  for (int n = characterbytes(at); n > 0 && at + n <= i; n = characterbytes(at)) at += n;
  return at;
}

// The start of the character before the one at byte i (i a character's start, above 0).
int previouscharacter(int i) {
  return characterstart(i - 1);
}

// Takes n bytes out of the text at byte i.
void removebytes(int i, int n) {
  const int length = textlength();
  std::memmove(editbuffer + i, editbuffer + i + n, static_cast<size_t>(length - i - n + 1));
  editlength = static_cast<uint8_t>(editlength - n);
}

void hidecursor() {
  edit_drawcursor(CURSOR_HIDDEN);
}

// True while the field still shows the offered text, highlighted, waiting for the first key.
bool offering = false;

// Tells the keyboard driver that the field waits for text, and where its cursor is, so that
// the desktop's input method composes beside it.
void asktextinput() {
  constexpr int cellwidth = 8, cellheight = 16;
  hankbd_textinput(
      {fieldcolumn(editcursor) * cellwidth, editrow * cellheight, 2 * cellwidth, cellheight});
}

// What the cursor cells show of a syllable being composed.
std::string drawnsyllable;

// Brings the cursor cells up to the syllable the input method composes now: a new one is drawn
// at the cursor; cells that an earlier one covered and the new one does not get the field's
// text back (right of the text, and beside the highlighted offered text, that is blank).
void followcomposition() {
  const std::string& now = hankbd_composition();
  if (now == drawnsyllable) return;
  if (drawnsyllable.size() > now.size()) {
    char spaces[editbufferbytes] = {};
    std::memset(spaces, ' ', std::min<std::size_t>(drawnsyllable.size(), editbufferbytes - 1));
    hanouttextxy(fieldcolumn(editcursor), editrow, spaces);
    if (!offering) edit_redraw();
  }
  drawnsyllable = now;
  edit_drawcursor(CURSOR_SHOWN);
}

// A byte the field can hold: printable, or a byte of a Korean character. Control bytes would
// move the text engine's pen (Tab, line feed) and end up in the stored text; DEL is one too.
bool typeable(int16_t key) {
  return (key >= 32 && key != 127) || key < 0;
}

// The first byte of a Korean character typed, waiting for its second (the two come as two byte
// keys); 0 when none.
char pendingfirstbyte = 0;

// A single byte, as the field has always taken it; only when it lands on a Korean character
// does it replace that character whole, both bytes.
void typebyte(char byte) {
  hidecursor();
  // Right of a text that already fills the field: nowhere to put it.
  if (editcursor >= editmax && editbuffer[editcursor] == 0) return;
  const int before = textlength();
  if (insertmode && before < editmax) edit_opengap(1);
  const bool gap = textlength() != before;
  if (!gap && characterbytes(editcursor) == 2) removebytes(editcursor + 1, 1);
  // Overwriting grows the text only at its end; decided before the cursor moves on.
  const bool atend = editcursor >= editlength;
  editbuffer[editcursor] = byte;
  if (editcursor + 1 < editmax) ++editcursor;
  if (!insertmode && atend) ++editlength;
}

// A Korean character, as one: put in a gap of two cells where insert mode opens one, else over
// the characters under its two cells, when the text stays within what typing one byte could
// make of it (editmax bytes in overwrite mode, editmax - 1 in insert mode, or the offered
// text's own length); otherwise it is dropped whole. The cursor moves past it unless that
// would leave the field, as after a byte.
void typekorean(char first, char second) {
  hidecursor();
  if (editcursor >= editmax && editbuffer[editcursor] == 0) return;
  const int length = textlength();
  if (insertmode && length < editmax) edit_opengap(2);
  if (textlength() == length) {
    int covered = 0;
    for (int n = characterbytes(editcursor); covered < 2 && n > 0;
         n = characterbytes(editcursor + covered))
      covered += n;
    const int limit = std::max(length, editmax - insertmode);
    if (length - covered + 2 > limit) return;
    std::memmove(editbuffer + editcursor + 2, editbuffer + editcursor + covered,
                 static_cast<size_t>(length - editcursor - covered + 1));
    editlength = static_cast<uint8_t>(length - covered + 2);
  }
  editbuffer[editcursor] = first;
  editbuffer[editcursor + 1] = second;
  if (editcursor + 2 < editmax) editcursor = static_cast<uint8_t>(editcursor + 2);
}

void typekey(int16_t key) {
  const char byte = static_cast<char>(key & 0xff);
  if (pendingfirstbyte) {
    typekorean(pendingfirstbyte, byte);
    pendingfirstbyte = 0;
  } else if (static_cast<uint8_t>(byte) >= 0x80) {
    pendingfirstbyte = byte;
  } else {
    typebyte(byte);
  }
}

// Blanks the field, and beyond it whatever an offered text longer than the field and the
// cursor after it showed.
void clearfield() {
  const int cells = std::max<int>(editmax, textlength() + 1);
  editbuffer[0] = 0;
  hanbar(editcol, editrow, fieldcolumn(cells - 1), editrow, bkcolor);
  editcursor = editlength = 0;
}

// Handles one key; true when it ends the edit. Every key but a typed byte drops a first byte of a
// Korean character still waiting for its second: half a character is never stored.
bool handlekey(int16_t key, char* text) {
  // The editing keys below are control bytes, which typeable turns away.
  if (key < 128 && typeable(key)) {
    typekey(key);
    return false;
  }
  pendingfirstbyte = 0;
  switch (key) {
    case kKeyBackspace:
      if (editcursor > 0) {
        hidecursor();
        editcursor = static_cast<uint8_t>(previouscharacter(editcursor));
        edit_delete();
      }
      return false;
    case kKeyEnter:
      hidecursor();
      hanouttextxy(editcol, editrow, editbuffer);
      std::strcpy(text, editbuffer);
      hansetwritemode(0);
      return true;
    case kKeyCtrlY:
      clearfield();
      return false;
    case kKeyEsc:
      editbuffer[0] = 0;
      hansetwritemode(0);
      return true;
    case kKeyHome:
      hidecursor();
      editcursor = 0;
      return false;
    case kKeyLeft:
      if (editcursor > 0) {
        hidecursor();
        editcursor = static_cast<uint8_t>(previouscharacter(editcursor));
      }
      return false;
    case kKeyRight: {
      // Over the whole character, as long as the cursor stays inside the field.
      const int next = editcursor + characterbytes(editcursor);
      if (next != editcursor && next <= editmax - 1) {
        hidecursor();
        editcursor = static_cast<uint8_t>(next);
      }
      return false;
    }
    case kKeyEnd:
      hidecursor();
      editcursor = static_cast<uint8_t>(characterstart(std::min<int>(textlength(), editmax)));
      return false;
    case kKeyInsert:
      hidecursor();
      insertmode = static_cast<int16_t>(1 - insertmode);
      return false;
    case kKeyDelete:
      edit_delete();
      return false;
    default:
      // Extended keys and control bytes outside the table change nothing.
      return false;
  }
}

}  // namespace

int16_t haneditline(int16_t column, int16_t row, char* text, int16_t max) {
  editcol = column;
  editrow = row;
  editmax = max;
  insertmode = 1;
  hansetwritemode(WRITE_OPAQUE);
  std::memset(editbuffer, 0, static_cast<size_t>(std::clamp<int>(max + 1, 0, editbufferbytes)));
  const size_t offered = strnlen(text, lasttextbyte);
  std::memcpy(editbuffer, text, offered);
  editbuffer[offered] = 0;
  editcursor = editlength = static_cast<uint8_t>(offered);
  pendingfirstbyte = 0;

  hanprintxy(column, row, editbuffer, bkcolor, fgcolor);
  drawnsyllable.clear();
  offering = true;
  asktextinput();
  edit_drawcursor(CURSOR_SHOWN);
  edit_blink();
  int16_t key = hangetkeys()->readkey();
  offering = false;
  hanbar(column, row, fieldcolumn(editcursor), row, bkcolor);
  // Typing replaces the offered text; any other key keeps it.
  if (typesacharacter(key)) {
    editcursor = editlength = 0;
    editbuffer[0] = 0;
  }
  while (!handlekey(key, text)) {
    edit_redraw();
    asktextinput();
    edit_drawcursor(CURSOR_SHOWN);
    edit_blink();
    key = hangetkeys()->getkey(0);
  }
  hankbd_endtextinput();
  return key;
}

void edit_opengap(int16_t n) {
  const int length = textlength();
  if (length + n > editmax - 1) return;
  std::memmove(editbuffer + editcursor + n, editbuffer + editcursor,
               static_cast<size_t>(std::max(length - editcursor, 0)));
  std::memset(editbuffer + editcursor, ' ', static_cast<size_t>(n));
  editlength = static_cast<uint8_t>(editlength + n);
  edit_redraw();
}

void edit_delete() {
  if (editbuffer[editcursor] == 0) return;
  const int length = textlength();
  char spaces[editbufferbytes];
  std::memset(spaces, ' ', static_cast<size_t>(length));
  spaces[length] = 0;
  hanouttextxy(editcol, editrow, spaces);
  removebytes(editcursor, characterbytes(editcursor));
  edit_redraw();
}

void edit_redraw() {
  editbuffer[editlength] = 0;
  hanouttextxy(editcol, editrow, editbuffer);
}

void edit_drawcursor(int16_t phase) {
  const auto under = static_cast<uint8_t>(editbuffer[editcursor]);
  char cell[editbufferbytes] = {static_cast<char>(under ? under : ' '), 0, 0};
  if (under >= 0x80 && editcursor + 1 < editbufferbytes) cell[1] = editbuffer[editcursor + 1];
  // A syllable being composed stands where the cursor is, shown as the cursor shows a character.
  const std::string& composing = hankbd_composition();
  if (phase == CURSOR_SHOWN && !composing.empty()) {
    const std::size_t n = std::min<std::size_t>(composing.size(), sizeof cell - 1);
    std::memcpy(cell, composing.data(), n);
    cell[n] = 0;
  }
  const int16_t column = fieldcolumn(editcursor);
  if (phase == CURSOR_HIDDEN) {
    hanouttextxy(column, editrow, cell);
    return;
  }
  const HANSTYLE eng = engstyle, han = hanstyle;
  uint8_t added = hanstylebyte(cursorstyle);
  if (cell[0] == ' ') added |= STYLE_INVERSE;
  engstyle = hanstylefrombyte(hanstylebyte(eng) | added);
  hanstyle = hanstylefrombyte(hanstylebyte(han) | added);
  const int16_t fg = hangetcolor();
  hansetcolor(hangetcursorcolor());
  hanouttextxy(column, editrow, cell);
  hansetcolor(fg);
  engstyle = eng;
  hanstyle = han;
}

void edit_blink() {
  int16_t phase = CURSOR_SHOWN;
  uint32_t start = tickcount();
  while (!keywaiting()) {
    if (drawnsyllable != hankbd_composition()) {
      followcomposition();
      phase = CURSOR_SHOWN;
      start = tickcount();
    }
    // A syllable being composed stays in view: the cursor on it does not blink.
    if (!hankbd_composition().empty()) continue;
    const uint32_t now = tickcount();
    if (now - start >= blinkticks) {
      phase = phase == CURSOR_SHOWN ? CURSOR_HIDDEN : CURSOR_SHOWN;
      edit_drawcursor(phase);
      start = now;
    }
  }
  // The input method may have ended a syllable together with the key that ended the wait.
  followcomposition();
  edit_drawcursor(CURSOR_SHOWN);
}
