#pragma once
// The key script of the headless front end.
//
// Items are separated by blanks or line ends; "#" outside a string starts a comment that runs
// to the end of the line. An item is
//   a key name (see namedkey: Enter, Esc, Up, ..., Ctrl-Y), or Ctrl-Break;
//   a string in double quotes, typed character by character (UTF-8; Hangul as the two Johab
//   bytes of each syllable). A string cannot hold a double quote; a backslash is itself;
//   snap NAME.png   a PNG of the screen as it is when the program next waits for a key;
//   wait MS         MS milliseconds pass before the next item.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/frontend/pckeys.h"

struct ScriptItem {
  enum Kind : uint8_t { key, ctrlbreak, snap, wait } kind;
  PcKey pckey{};
  std::string path;  // snap
  uint32_t ms = 0;   // wait
  int line = 0;
};

// Parses a script. On an error returns false with a message naming the line.
bool parsekeyscript(std::string_view text, std::vector<ScriptItem>* items, std::string* error);
