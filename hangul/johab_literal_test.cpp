/*
 * Checks the UTF-8 to Johab conversion from the single character upward. First codeof is compared
 * with tables from the oracle helpers over the whole syllable and jamo ranges, each table indexed
 * by distance from its first character. The later tests cover what is built on it: the bytes and
 * storage of _johab literals, the lengths and refusals of convert, and the '?' that fromutf8 puts
 * in where convert refuses.
 */
#include "hangul/johab_literal.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hangul/testing/johab_oracle.h"

namespace {

constexpr char32_t firstsyllable = 0xac00, lastsyllable = 0xd7a3;

TEST(JohabLiteral, EverySyllableMatchesPythonsJohabCodec) {
  const auto oracle = johaboracle::pythoncodes(firstsyllable, lastsyllable);
  // 19 initials * 21 medials * 28 finals; checked first because the loop indexes oracle up to
  // 11171.
  ASSERT_EQ(oracle.size(), 11172u);
  for (char32_t c = firstsyllable; c <= lastsyllable; ++c)
    ASSERT_EQ(johab::codeof(c), oracle[c - firstsyllable]) << "U+" << std::hex << int(c);
}

TEST(JohabLiteral, EverySyllableMatchesIconv) {
  const auto oracle =
      johaboracle::iconvcodes(firstsyllable, lastsyllable, QM_BINARY_DIR "/hangul_syllables.utf8");
  ASSERT_EQ(oracle.size(), 11172u);
  for (char32_t c = firstsyllable; c <= lastsyllable; ++c)
    ASSERT_EQ(johab::codeof(c), oracle[c - firstsyllable]) << "U+" << std::hex << int(c);
}

TEST(JohabLiteral, CompatibilityJamoMatchPythonsJohabCodec) {
  const auto oracle = johaboracle::pythoncodes(0x3131, 0x3163);
  ASSERT_EQ(oracle.size(), 51u);
  for (char32_t c = 0x3131; c <= 0x3163; ++c)
    EXPECT_EQ(johab::codeof(c), oracle[c - 0x3131]) << "U+" << std::hex << int(c);
}

TEST(JohabLiteral, LiteralsAreZeroTerminatedJohabWithAsciiUnchanged) {
  static constexpr auto& text = "A 가각\t뷁!"_johab;
  // Four ASCII characters of one byte and three syllables of two: 4 + 6 = 10, without the
  // terminator.
  static_assert(text.size() == 10);
  const uint8_t expected[] = {'A', ' ', 0x88, 0x61, 0x88, 0x62, '\t', 0xa6, 0xca, '!', 0};
  EXPECT_EQ(0, std::memcmp(text.bytes(), expected, sizeof expected));
}

TEST(JohabLiteral, LiteralPointersAreConstantsWithStaticStorage) {
  static constexpr const char* menu[] = {"파일"_johab, "색 설정"_johab.c_str(), ""_johab};
  static_assert(menu[0][0] == '\xcc' && menu[0][4] == 0);
  EXPECT_EQ(menu[0], "파일"_johab.c_str());  // one object per literal text
  EXPECT_STREQ(menu[2], "");
}

TEST(JohabLiteral, ConvertRefusesWhatJohabHasNoFormForHere) {
  struct Case {
    std::string_view utf8;
    size_t expected;
  } cases[] = {
      {"abc", 3},
      {"한글", 4},
      {"日", johab::npos},            // hanja
      {"\xe2\x86\x92", johab::npos},  // an arrow
      {"\xed\x95", johab::npos},      // truncated
      {"\x80", johab::npos},          // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(johab::convert(c.utf8, nullptr), c.expected) << c.utf8;
}

TEST(JohabLiteral, RuntimeConversionMarksCharactersWithoutJohabForm) {
  // The arrow's three UTF-8 bytes give one '?', since decodeutf8 consumes the whole character
  // before codeof returns 0.
  EXPECT_EQ(johab::fromutf8("가→A"), std::string("\x88\x61?A"));
}

}  // namespace
