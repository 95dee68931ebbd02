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
// A NUL byte, a line of more than kMaxScriptLine bytes or a script of more than
// kMaxScriptBytes is an error naming its line; an
// unknown key name is quoted in the message cut to kMaxQuotedName characters.
#include <cstddef>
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

constexpr std::size_t kMaxScriptLine = 4096;
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;  // a FIFO fed without end
constexpr std::size_t kMaxQuotedName = 40;

// A script's bytes as they arrive, checked on the way so that a source that never ends
// (a FIFO fed from /dev/zero) is given up at its first fault.
class ScriptBytes {
 public:
  // Appends a chunk; false with a message naming the line at the first NUL, over-long line or
  // byte beyond kMaxScriptBytes.
  bool add(std::string_view chunk, std::string* error);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int line_ = 1;
  std::size_t linelength_ = 0;
};

// Parses a script. On an error returns false with a message naming the line.
bool parsekeyscript(std::string_view text, std::vector<ScriptItem>* items, std::string* error);
