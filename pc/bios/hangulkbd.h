#pragma once
// The resident Hangul keyboard driver's text-input service. A program asks for text input while
// one of its fields waits for typed text (the line editor, from the moment it opens until Enter
// or Esc closes it), telling the driver where the field's cursor is; everywhere else keys reach
// the program as keys, whatever mode the desktop's input method is in. While the input method
// composes a syllable, the driver holds it, as Johab bytes, for the field to show at its cursor.
//
// The front end listens (hankbd_setlistener): it turns the desktop's text input on and off, tells
// the input method where the cursor is, and hands over the syllable being composed.
#include <cstdint>
#include <string>
#include <string_view>

// Screen pixels of the field's cursor cell, in the picture the card shows.
struct TextInputPlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const TextInputPlace&) const = default;
};

class TextInputListener {
 public:
  virtual ~TextInputListener() = default;
  // Text input was turned on (with the cursor at `place`), moved, or turned off.
  virtual void textinputchanged(bool on, const TextInputPlace& place) = 0;
};

// Program side: text input on (or the cursor moved), and off. Turning it off also drops a
// syllable still being composed.
void hankbd_textinput(const TextInputPlace& place);
void hankbd_endtextinput();
bool hankbd_textinputon();
// Where the field's cursor was when text input was last asked for.
const TextInputPlace& hankbd_textinputplace();

// The syllable being composed, as Johab bytes (empty when none). It stands after the keys
// already delivered: while keys wait in the BIOS keyboard buffer (the text the input method
// committed just before it, say) it is not shown, so that it never stands ahead of them.
const std::string& hankbd_composition();

// Front-end side: what the input method now composes (Johab bytes; empty when it stopped).
void hankbd_setcomposition(std::string_view johab);
// The front end that turns the desktop's text input on and off; nullptr for none.
void hankbd_setlistener(TextInputListener* listener);
