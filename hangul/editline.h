#pragma once
// The line editor: edits a string in a one-line field of text cells. ASCII is edited a byte at a
// time; a Korean character (a byte of 80h or more and the byte after it, typed as two byte keys)
// is one character to the cursor, Left, Right, Backspace, Delete and typing, so nothing lands
// between its two bytes and none is cut in two. The field's width is counted in bytes (a Korean
// character takes two cells). The offered text is shown with foreground and background
// exchanged; the first key replaces it
// when it types a character and keeps it otherwise. A blinking cursor marks the edit
// position. Enter copies the edited text back and returns 13, Esc returns 27 and leaves the
// caller's text alone. Keys come from the readers the program installed (hansetkeys,
// hangul/keys.h).
//
// The field holds printable bytes and Korean bytes only: a control byte other than the editing
// keys (Tab, Ctrl-J and the like) is ignored like an unknown extended key, so nothing is drawn
// outside the field and no control byte reaches the text. In overwrite mode a typed byte makes
// the text longer only when it lands at the text's end.
//
// While the field is open it asks the resident Hangul keyboard driver for text input (with the
// place of its cursor) and gives it back when Enter or Esc closes it, so that the desktop's input
// method composes only here. A syllable being composed is drawn at the cursor in the cursor's
// colour and style, over its two cells, and does not blink; the field's text comes back when the
// syllable is committed (as typed bytes) or dropped.
#include <cstdint>

inline constexpr int editbufferbytes = 256;

extern char editbuffer[editbufferbytes];  // working copy, zero-terminated
extern int16_t editcol, editrow;          // the field's first cell
extern int16_t editmax;                   // field width in cells; the text holds at most this
extern uint8_t editcursor;                // byte index of the cursor in editbuffer
extern uint8_t editlength;                // the text's length; every redraw ends it here
extern int16_t insertmode;                // 1 insert, 0 overwrite; 1 at every start
extern uint32_t blinkticks;               // BIOS ticks between cursor phases; 7

enum : int16_t { CURSOR_HIDDEN = 0, CURSOR_SHOWN = 1 };

// max is the field width, 1..255. text holds at most 255 bytes on entry (a longer one is
// taken up to its 255th byte) and must have room for the larger of max and its own length,
// plus the zero. Draws in the colours current at the call; leaves writemode 0.
int16_t haneditline(int16_t column, int16_t row, char* text, int16_t max);

// Moves the bytes from the cursor on n places right and fills the gap with spaces, unless the
// text would then be longer than editmax - 1.
void edit_opengap(int16_t n);
// Removes the character under the cursor, both bytes of a Korean one.
void edit_delete();
// Ends the text at editlength and draws it from the field's first cell.
void edit_redraw();
// The character under the cursor, plainly (hidden) or in cursorcolor with the cursor style
// added (shown).
void edit_drawcursor(int16_t phase);
// Blinks the cursor until a key is waiting, then leaves it shown.
void edit_blink();
