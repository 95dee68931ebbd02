// The compile-time Johab literals against Python's codec and iconv.
#include "johab/literal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "johab/testing/johab_oracle.h"

namespace {

// The size check has to come first because the loop indexes the oracle by c - firstsyllable, and
// pythoncodes gives an empty vector when the command prints nothing. U+AC00 to U+D7A3 makes 11172
// codes.
TEST(JohabLiteral, EverySyllableMatchesPythonsJohabCodec) {
  const auto oracle = johaboracle::pythoncodes(johab::firstsyllable, johab::lastsyllable);
  ASSERT_EQ(oracle.size(), 11172u) << "python3 with its johab codec is needed";
  for (char32_t c = johab::firstsyllable; c <= johab::lastsyllable; ++c) {
    ASSERT_EQ(johab::codeof(c), oracle[c - johab::firstsyllable]) << "U+" << std::hex << int(c);
    // Checks the way back too: syllableof must undo codeof for each syllable.
    ASSERT_EQ(johab::syllableof(johab::codeof(c)), c) << "U+" << std::hex << int(c);
  }
}

TEST(JohabLiteral, EverySyllableMatchesIconv) {
  const auto oracle = johaboracle::iconvcodes(johab::firstsyllable, johab::lastsyllable,
                                              QM_BINARY_DIR "/johab_syllables.utf8");
  ASSERT_EQ(oracle.size(), 11172u);
  for (char32_t c = johab::firstsyllable; c <= johab::lastsyllable; ++c)
    ASSERT_EQ(johab::codeof(c), oracle[c - johab::firstsyllable]) << "U+" << std::hex << int(c);
}

TEST(JohabLiteral, CompatibilityJamoMatchPythonsJohabCodecAndAreNoSyllables) {
  const auto oracle = johaboracle::pythoncodes(johab::firstjamo, johab::lastjamo);
  ASSERT_EQ(oracle.size(), 51u);
  for (char32_t c = johab::firstjamo; c <= johab::lastjamo; ++c) {
    EXPECT_EQ(johab::codeof(c), oracle[c - johab::firstjamo]) << "U+" << std::hex << int(c);
    // A jamo has a code but must give 0 here. toutf8 relies on that 0 to send the pair to its
    // fallback converter instead of its syllable loop.
    EXPECT_EQ(johab::syllableof(johab::codeof(c)), 0u) << "U+" << std::hex << int(c);
  }
}

TEST(JohabLiteral, LiteralsAreZeroTerminatedJohabWithAsciiUnchanged) {
  static constexpr auto& text = "A 가각\t뷁!"_johab;
  // Four ASCII characters and three syllables of two bytes each: 4 + 6 = 10, terminator not
  // counted.
  static_assert(text.size() == 10);
  const uint8_t expected[] = {'A', ' ', 0x88, 0x61, 0x88, 0x62, '\t', 0xa6, 0xca, '!', 0};
  // Compares 11 bytes, one more than size(), so the terminating zero is checked as well.
  EXPECT_EQ(0, std::memcmp(text.bytes(), expected, sizeof expected));
  constexpr std::string_view view = "가"_johab;
  static_assert(view == "\x88\x61");
}

TEST(JohabLiteral, LiteralPointersAreConstantsWithStaticStorage) {
  // Takes both routes to a pointer, the implicit conversion and c_str(). The empty literal becomes
  // a Text<0>, whose single byte is the terminator.
  static constexpr const char* menu[] = {"파일"_johab, "색 설정"_johab.c_str(), ""_johab};
  static_assert(menu[0][0] == '\xcc' && menu[0][4] == 0);
  // Equal literals are equal template arguments, so both name the same instance of the variable
  // template and the addresses match.
  EXPECT_EQ(menu[0], "파일"_johab.c_str());  // one object per literal text
  EXPECT_STREQ(menu[2], "");
}

TEST(JohabLiteral, ConstantConversionRefusesWhatHasNoFormHere) {
  struct Case {
    std::string_view utf8;
    size_t expected;
  } cases[] = {
      {"abc", 3},
      {"한글", 4},
      {"日", johab::npos},            // hanja: only the run-time codec has them
      {"\xe2\x86\x92", johab::npos},  // an arrow
      {"\xed\x95", johab::npos},      // truncated
      {"\x80", johab::npos},          // stray continuation byte
      {"\xc3\xa9", johab::npos},      // é
  };
  // With a null output convert only counts, so malformed input and characters without a form are
  // tested without a buffer.
  for (const Case& c : cases) EXPECT_EQ(johab::convert(c.utf8, nullptr), c.expected) << c.utf8;
}

TEST(JohabLiteral, BoundedTextNeedsRoomForItsTerminator) {
  constexpr auto fits = johab::bounded<5>("가나");
  // Two syllables take 4 bytes and the terminator a fifth, so 5 is the smallest bound that fits.
  // With 4, n + 1 = 5 exceeds the bound and the result stays invalid.
  static_assert(fits.valid && fits.size == 4 && fits.view() == "\x88\x61\x90\x61");
  static_assert(!johab::bounded<4>("가나").valid);
  // Room is ample here, so the refusal comes from npos. bounded tests for npos before the size,
  // since npos + 1 wraps to 0 and would pass as fitting.
  static_assert(!johab::bounded<8>("日").valid);
}

}  // namespace
