#pragma once
// Puts what the desktop's input method sends into the order of a text field on the desktop: the
// text it commits arrives before the key that made it commit, and no key is lost or doubled.
//
// SDL takes the input method's committed text (SDL_TEXTINPUT) and the syllable it composes
// (SDL_TEXTEDITING), but not the keys it hands back: with event forwarding on (ibus-hangul's
// default), a key the engine does not use, such as the Enter that commits a pending syllable or
// a ':' typed in Hangul mode, never becomes an SDL event; with forwarding off it does, but before
// the text it committed. Both times the display server's own key press is in the queue first
// (SDL_SYSWMEVENT), and the input method's answers to that key follow within the same look at
// the queue, since SDL asks the input method about each key and waits for its answer. So, while
// text input is on, keys are taken from the server's key presses and handed on at the end of the
// look, after the text:
// - a key that types no text always (SDL's own key event for it is not used); but Backspace
//   while a syllable is being composed belongs to the input method, which takes back a jamo;
// - a printable key when SDL saw it pass the input method (SDL's own text for it follows the
//   server's press at once, after SDL's key event if the key has one: it is what the key
//   types), or when the input method took it and ended the look composing nothing (it handed
//   the key back); a key it kept composing is a jamo. The input method's own answers never come
//   right after a press: ibus-hangul updates the syllable being composed before it commits.
//   Shift+Space is the input method's switch between Hangul and Latin.
#include <string>
#include <string_view>
#include <vector>

#include "pc/frontend/pckeys.h"

// One thing a look at the window's events found while text input was on.
struct ImeEvent {
  enum Kind : uint8_t {
    rawkey,    // the server's press of a key that types no text: `key`
    rawtext,   // the server's press of a key that types text: `utf8` (ASCII, or "" unknown)
    rawother,  // the server's press of a key that is nothing to the field (Shift, Hangul)
    hanjakey,  // the server's press of the hanja key (F9, Hangul_Hanja): the input method's
    passed,    // SDL's own key event for the press before it: the input method let it pass
    text,      // committed text, or SDL's own text of a key that passed: `utf8`
    editing,   // what is being composed now ("" none): `utf8`
  } kind;
  PcKey key{};
  std::string utf8;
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
  void reset() { composing_ = candidates_ = false; }
  bool composing() const { return composing_; }

 private:
  bool composing_ = false;
  // The hanja key was pressed on a syllable being composed: ibus-hangul shows its candidates
  // and takes every key (SDL tells nothing of them) until it commits one, or Esc closes them.
  bool candidates_ = false;
};

// The keys that committed text types, a character at a time: ASCII through its key, a
// syllable, jamo, hanja or symbol as the two bytes of its Johab code; one that Johab lacks (an
// emoji, most scripts) is dropped alone.
void committedkeys(std::string_view utf8, std::vector<PcKey>* keys);
