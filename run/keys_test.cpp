// The terminal's bytes as keys: a syllable and its Enter apart, escape sequences whole.
#include "run/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> keysof(KeyCode code, const std::vector<std::string>& reads) {
  KeySplitter keys(code);
  std::vector<std::string> out;
  for (const std::string& bytes : reads) {
    keys.feed(bytes);
    for (std::string key; !(key = keys.next()).empty();) out.push_back(key);
  }
  return out;
}

TEST(TerminalKeys, EachKeyOfARead) {
  struct Case {
    KeyCode code;
    std::vector<std::string> reads, keys;
  } cases[] = {
      // An input method's last syllable with the Enter, in one read.
      {KeyCode::utf8, {"박민수\r"}, {"박", "민", "수", "\r"}},
      {KeyCode::doublebyte, {"\xb9\xda\xbc\xf6\r"}, {"\xb9\xda", "\xbc\xf6", "\r"}},
      {KeyCode::single, {"ab\r"}, {"a", "b", "\r"}},
      // Cursor and function keys whole, Alt+x as ESC x, Esc alone.
      {KeyCode::utf8, {"\x1b[A\x1bOP\x1b[15~x"}, {"\x1b[A", "\x1bOP", "\x1b[15~", "x"}},
      {KeyCode::utf8, {"\x1bx", "\x1b"}, {"\x1bx", "\x1b"}},
      // A character or sequence cut between reads waits for its rest.
      {KeyCode::utf8, {"\xeb\xb0", "\x95\r"}, {"박", "\r"}},
      {KeyCode::utf8, {"\x1b[1", ";5A"}, {"\x1b[1;5A"}},
      {KeyCode::doublebyte, {"\xb9", "\xda"}, {"\xb9\xda"}},
      // Broken UTF-8 ends where it breaks; what follows still comes.
      {KeyCode::utf8, {"\xeb\r"}, {"\xeb", "\r"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keysof(c.code, c.reads), c.keys) << testing::PrintToString(c.reads);
  }
}

TEST(TerminalKeys, TheCodeFollowsTheLocale) {
  EXPECT_EQ(keycodefor("UTF-8"), KeyCode::utf8);
  EXPECT_EQ(keycodefor("CP949"), KeyCode::doublebyte);
  EXPECT_EQ(keycodefor("JOHAB"), KeyCode::doublebyte);
  EXPECT_EQ(keycodefor(""), KeyCode::single);
}

}  // namespace
