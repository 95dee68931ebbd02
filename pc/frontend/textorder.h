#pragma once
// Puts what the desktop's input method sends into the order of a text field on the desktop: the
// text it commits arrives before the key that made it commit, and no key is lost or doubled.
//
// SDL takes the input method's committed text (SDL_TEXTINPUT) and the syllable it composes
// (SDL_TEXTEDITING), but not the keys it hands back: with event forwarding on (ibus-hangul's
// default), a key the engine does not use, such as the Enter that commits a pending syllable, is
// never an SDL key event; with forwarding off it is, but it comes before the text it committed.
// Both times the display server's own key press is in the queue first (SDL_SYSWMEVENT), and the
// input method's answers to that key follow within the same look at the queue, since SDL asks the
// input method about each key and waits for its answer. So, while text input is on, the keys that
// type no text are taken from the server's key presses, held until the end of the look, and
// handed on after the text; SDL's own key events for them are not used. Backspace while a
// syllable is being composed belongs to the input method, which takes back the last jamo.
#include <string>
#include <string_view>
#include <vector>

#include "pc/frontend/pckeys.h"

// One thing a look at the window's events found while text input was on.
struct ImeEvent {
  enum Kind : uint8_t { rawkey, text, editing } kind;
  PcKey key{};       // rawkey: the key word of a key that types no text
  std::string utf8;  // text: committed; editing: what is being composed now ("" none)
};

// What the keyboard gets from one look, in order.
struct ImeAction {
  enum Kind : uint8_t { typed, composition } kind;
  PcKey key{};
  std::string johab;  // composition: the syllable being composed now, as Johab bytes
};

class TextInputOrder {
 public:
  std::vector<ImeAction> order(const std::vector<ImeEvent>& look);
  // Text input was turned on or off: nothing is being composed.
  void reset() { composing_ = false; }
  bool composing() const { return composing_; }

 private:
  bool composing_ = false;
};

// The keys that committed text types, a character at a time: one that has no key word (a
// character Johab lacks, an emoji) is dropped alone.
void committedkeys(std::string_view utf8, std::vector<PcKey>* keys);
