// Control characters escaped, in every form they arrive in, and nothing else.
#include "i18n/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Printable, EscapesEveryControlCharacterAndNothingElse) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain C:\\DIR\\", "plain C:\\DIR\\"},
      {"\x1b[2Jx", "\\x1b[2Jx"},
      {"a\0b"s, "a\\x00b"},
      {"\x01\x1f\x20\x7e\x7f", "\\x01\\x1f ~\\x7f"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},                              // CSI in UTF-8
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},  // the ends of C1
      {"\xc2\xa0\xc2\x7f", "\xc2\xa0\xc2\\x7f"},     // U+00A0 is no control; C2h alone is kept
      {"\x9b"
       "2J",
       "\\x9b2J"},  // CSI as a raw byte
      {"\x80\x9f\xa0\xff", "\\x80\\x9f\xa0\xff"},
      {"\xed\x95\x9c\xea\xb8\x80", "\xed\x95\x9c\xea\xb8\x80"},  // Korean in UTF-8
      {"\xe2\x80", "\xe2\\x80"},                                 // a sequence cut short
      {"\xc0\x9b", "\xc0\\x9b"},                                 // an overlong CSI
      {"\xed\xa0\x80", "\xed\xa0\\x80"},                         // a surrogate
      {"\xf4\x90\x80\x80", "\xf4\\x90\\x80\\x80"},               // beyond U+10FFFF
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},                  // a four-byte character
      {"\x88\x5c", "\\x88\\"},                                   // a Johab lead byte below A0h
      {"caf\xe9", "caf\xe9"},                                    // Latin-1
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.out;
}

}  // namespace
