/*
 * Compares the Johab conversion with an independent one, Python's codec, first for the modern
 * syllables and the letters, then for the Korean words of the keyword table. Each of these tests
 * sends its words in one call and compares the answers by position as hex text, so the lists must
 * keep the same order. The last test needs no codec: it covers malformed input, characters without
 * a code and a buffer that is too small.
 */
#include "convert/johab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/keywords.h"
#include "convert/testsupport.h"

namespace {

using testsupport::pythonjohab;
using testsupport::tohex;

// Builds the three-byte form only, which is right from U+0800 to U+FFFF and so for all Hangul:
// U+AC00 gives ea b0 80.
std::string utf8(char32_t c) {
  std::string s;
  s += static_cast<char>(0xe0 | c >> 12);
  s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
  s += static_cast<char>(0x80 | (c & 0x3f));
  return s;
}

// The high byte comes first, as in the converted text: 0x8861 gives "8861".
std::string codehex(std::uint16_t code) {
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
  return tohex({bytes, 2});
}

TEST(Johab, EverySyllableAndLetterMatchesPythonsCodec) {
  std::vector<char32_t> characters;
  for (char32_t c = johab::FIRST_SYLLABLE; c <= johab::LAST_SYLLABLE; ++c) characters.push_back(c);
  for (char32_t c = johab::FIRST_LETTER; c <= johab::LAST_LETTER; ++c) characters.push_back(c);
  std::vector<std::string> words;
  for (char32_t c : characters) words.push_back(utf8(c));
  const std::vector<std::string> expected = pythonjohab(words);
  // Without a usable codec the count differs, and the test stops before expected is indexed.
  ASSERT_EQ(expected.size(), characters.size()) << "python3 with its johab codec is needed";
  int mismatches = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // Every mismatch is counted, but only the first five are printed.
    if (codehex(johab::code(characters[i])) != expected[i] && ++mismatches <= 5) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(characters[i]) << ": "
                    << codehex(johab::code(characters[i])) << ", codec says " << expected[i];
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Johab, KeywordTableWordsMatchPythonsCodec) {
  std::vector<std::string> words;
  std::vector<std::string> stored;
  for (int g = 0; g < KEYWORD_GROUPS; ++g) {
    int k = 0;
    for (const KeywordRow& row : keywordtable) {
      if (row.group != g + 1 || static_cast<unsigned char>(row.text[0]) < 0x80) continue;
      ASSERT_NE(keywordgroups[g].korean[k], nullptr);
      words.push_back(keywordgroups[g].korean[k++]);
      stored.push_back(tohex(row.view()));
    }
  }
  ASSERT_EQ(words.size(), 163u);
  const std::vector<std::string> expected = pythonjohab(words);
  ASSERT_EQ(expected.size(), words.size()) << "python3 with its johab codec is needed";
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(stored[i], expected[i]) << words[i];
}

TEST(Johab, TextKeepsAsciiAndRefusesWhatJohabCannotHold) {
  struct Case {
    std::string_view utf8;
    bool valid;
    std::string_view hex;
  };
  const Case cases[] = {
      {"A1 $", true, "41312024"},  {"로그10", true, "9da18b61 3130"},
      {"\xc3\xa9", false, ""},      // é: two-byte sequence, no Johab code here
      {"\xe6\xbc\xa2", false, ""},  // a Hanja character
      {"\xea\xb0", false, ""},      // cut sequence
      {"\xea\x41\x80", false, ""},  // bad continuation byte
  };
  for (const Case& c : cases) {
    const auto text = johab::fromutf8<32>(c.utf8);
    EXPECT_EQ(text.valid, c.valid) << c.utf8;
    std::string hex(c.hex);
    std::erase(hex, ' ');
    if (c.valid) {
      EXPECT_EQ(tohex(text.view()), hex) << c.utf8;
    }
  }
  // Two syllables need four bytes and the zero a fifth; with three, the second syllable no longer
  // fits.
  EXPECT_FALSE((johab::fromutf8<3>("가나").valid)) << "no room for the terminator";
  EXPECT_EQ(tohex("가"_johab), "8861");
}

}  // namespace
