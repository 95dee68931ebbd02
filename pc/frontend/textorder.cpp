// The order in which the input method's text and the keys that made it reach the keyboard.
#include "pc/frontend/textorder.h"

#include "johab/transcode.h"

void committedkeys(std::string_view utf8, std::vector<PcKey>* keys) {
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<uint8_t>(utf8[i + n]) & 0xc0) == 0x80) ++n;
    const std::string_view c = utf8.substr(i, n);
    i += n;
    if (typedkeys(c, keys)) continue;
    // Hanja and symbols have Johab codes too (the run-time converter's): two byte keys.
    std::string johab;
    if (static_cast<uint8_t>(c[0]) < 0x80 || !johab::fromutf8(c, johab) || johab.size() != 2)
      continue;
    for (char b : johab) keys->push_back({0, static_cast<uint8_t>(b)});
  }
}

namespace {

// A key press held to the end of the look, and what decides whether it reaches the keyboard.
struct Held {
  enum Rule : uint8_t {
    always,     // a key that types no text
    ifpassed,   // Backspace while composing: the input method's, unless SDL saw it pass
    backspace,  // Backspace with nothing composed before it: a key, unless the input method
                // still composes when the look ends (the presses of a look come before all of
                // the input method's answers, so a jamo typed just before it may not show yet)
    ifhanded,   // a key that types text: unless the input method kept it, composing
    never,      // a key that is nothing to the field
  } rule;
  PcKey key;
  std::string text = {};  // what a key that types text types
  bool passed = false;    // SDL saw it pass the input method
};

// The keys that type `utf8`, as actions.
void typetext(std::string_view utf8, std::vector<ImeAction>* out) {
  std::vector<PcKey> keys;
  committedkeys(utf8, &keys);
  for (const PcKey& k : keys) out->push_back({ImeAction::typed, k, {}});
}

}  // namespace

std::vector<ImeAction> TextInputOrder::order(const std::vector<ImeEvent>& look) {
  std::vector<ImeAction> out;
  std::vector<Held> held;
  bool sdltext = false;  // the next text event is SDL's own for a key that passed
  for (const ImeEvent& e : look) {
    const bool owntext = sdltext;
    sdltext = false;
    switch (e.kind) {
      case ImeEvent::editing: {
        std::vector<PcKey> bytes;
        committedkeys(e.utf8, &bytes);
        ImeAction a{ImeAction::composition, {}, {}};
        for (const PcKey& k : bytes) a.johab += static_cast<char>(k.ascii);
        composing_ = !e.utf8.empty();
        out.push_back(std::move(a));
        break;
      }
      case ImeEvent::text: {
        if (owntext) {
          // SDL's own text for the press: it passed the input method, and types this.
          held.back().text = e.utf8;
          held.back().passed = true;
          break;
        }
        typetext(e.utf8, &out);
        candidates_ = false;
        break;
      }
      case ImeEvent::hanjakey:
        candidates_ = candidates_ || composing_;
        held.push_back({Held::never, {}});
        break;
      case ImeEvent::rawkey:
        if (candidates_) {
          held.push_back({Held::never, {}});
          if (e.key == pckey::esc) candidates_ = false;
          break;
        }
        held.push_back({e.key != pckey::backspace ? Held::always
                        : composing_              ? Held::ifpassed
                                                  : Held::backspace,
                        e.key});
        break;
      case ImeEvent::rawtext:
        if (candidates_) {
          held.push_back({Held::never, {}});  // a candidate's number, say
          break;
        }
        held.push_back({Held::ifhanded, {}, e.utf8});
        sdltext = true;
        break;
      case ImeEvent::rawother:
        held.push_back({Held::never, {}});
        break;
      case ImeEvent::passed:
        if (!held.empty()) {
          held.back().passed = true;
          sdltext = held.back().rule == Held::ifhanded;
        }
        break;
    }
  }
  // A printable key that did not pass was the input method's: a jamo while it still composes,
  // else a key it handed back.
  for (const Held& h : held) {
    if (h.rule == Held::never) continue;
    if (h.rule == Held::ifhanded) {
      if (!h.passed && composing_) continue;
      typetext(h.text, &out);
    } else if (h.rule == Held::always || h.passed || (h.rule == Held::backspace && !composing_)) {
      out.push_back({ImeAction::typed, h.key, {}});
    }
  }
  return out;
}
