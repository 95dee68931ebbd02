// UTF-8 sources: which texts are taken for UTF-8, what they become, and which are refused.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert/encoding.h"
#include "convert/testsupport.h"
#include "johab/literal.h"

namespace {

using testsupport::convertinput;
using testsupport::Options;

// The defaults of Options: Korean to English, with neither -c nor -v.
constexpr Options K2E{};
constexpr Options E2K{ENGLISH_TO_KOREAN, false, false};

const std::string BOM(UTF8_BOM);

// A character without a Johab form fails the test but does not stop it: EXPECT_TRUE lets the
// function return whatever `out` holds.
std::string johabof(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(johab::fromutf8(utf8, out)) << utf8;
  return out;
}

TEST(Utf8Source, DetectionTakesValidUtf8WithHangulOrAByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"Johab Korean", std::string("10 인쇄 \"안녕\"\r\n"_johab), false},
      {"UTF-8 Korean", "10 인쇄 \"안녕\"\r\n", true},
      {"UTF-8 jamo only", "10 ? \"ㄱ\"\n", true},
      {"ASCII", "10 PRINT \"hello\"\r\n", false},
      {"UTF-8 with a BOM", BOM + "10 PRINT A\r\n", true},
      {"UTF-8 without Hangul", "10 ? \"± × ①\"\n", false},
      {"Johab with hanja", johabof("10 ? \"漢字\" ' 한자 漢字\r\n"), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    const auto r = convertinput(c.bytes);
    EXPECT_EQ(r.taken, SOURCE_TAKEN) << c.what;
    EXPECT_EQ(r.utf8, c.utf8) << c.what;
    // A text taken for Johab is converted as it stands, exactly as before.
    if (!c.utf8) {
      EXPECT_EQ(r.conversion.output, testsupport::convert(c.bytes).output) << c.what;
    }
  }
  // UTF-8 Korean with one stray byte is UTF-8 gone wrong, not Johab to garble.
  EXPECT_EQ(convertinput("10 인쇄 A\n20 ? \"\xff\"\n").taken, SOURCE_BROKEN_UTF8);
}

TEST(Utf8Source, OptionsSkipDetection) {
  // Detection would leave plain ASCII as Johab, so the UTF-8 keywords in the output come from the
  // option.
  const auto asutf8 = convertinput("10 PRINT A\n", E2K, ENCODING_UTF8);
  EXPECT_TRUE(asutf8.utf8);
  EXPECT_EQ(asutf8.conversion.output, "10 인쇄 A\n") << "-e -u on ASCII gives UTF-8 Korean";

  const std::string utf8korean = "10 인쇄 A\n";
  // The reverse case: detection would take these bytes for UTF-8, and the option has them read as
  // Johab.
  const auto asjohab = convertinput(utf8korean, K2E, ENCODING_JOHAB);
  EXPECT_FALSE(asjohab.utf8);
  EXPECT_EQ(asjohab.conversion.output, testsupport::convert(utf8korean).output);
}

TEST(Utf8Source, ConvertsThroughJohabAndComesBackInUtf8) {
  struct Case {
    std::string input;
    Options options;
    std::string output;
  };
  const Case cases[] = {
      {"10 인쇄 \"안녕\"\n", K2E, "10 print \"안녕\"\n"},
      {"10 이름$ = \"김\": 만약 가>1 그러면 가기 100\n", K2E,
       "10 IhReum$ = \"김\": if Ga>1 then goto 100\n"},
      {"10 FOR I=1 TO 10: ? 변수\n20 NEXT\n", E2K, "10 반복 I=1 부터 10: 인쇄 변수\n20 다음\n"},
      {"10 ? \"漢字 ※ ① ★\" ' 인쇄 ±\n", K2E, "10 print \"漢字 ※ ① ★\" ' 인쇄 ±\n"},
      {BOM + "10 인쇄 A\r\n", K2E, BOM + "10 print A\r\n"},
      {BOM, K2E, BOM},
      {"10 인쇄\r\n20 끝\n30 주의 설명\r\n", K2E, "10 print\r\n20 end\n30 rem 설명\r\n"},
  };
  for (const Case& c : cases) {
    const auto r = convertinput(c.input, c.options);
    // A refused source comes back with an empty Conversion, so the comparisons below need a taken
    // one.
    ASSERT_EQ(r.taken, SOURCE_TAKEN) << c.input;
    EXPECT_TRUE(r.utf8) << c.input;
    EXPECT_EQ(r.conversion.result, CONVERTED) << c.input;
    EXPECT_EQ(r.conversion.output, c.output) << c.input;
    // Counts are those of the same program in Johab.
    std::string johabinput = c.input.substr(c.input.rfind(BOM, 0) == 0 ? BOM.size() : 0);
    // convert() takes bare Johab text, so the byte-order mark is cut off first; an input of the
    // mark alone becomes an empty program.
    const auto same = testsupport::convert(johabof(johabinput), c.options);
    EXPECT_EQ(r.conversion.commands, same.commands);
    EXPECT_EQ(r.conversion.variables, same.variables);
    EXPECT_EQ(r.conversion.tokens, same.tokens);
  }
}

TEST(Utf8Source, PartOutputBeforeAConversionErrorIsUtf8) {
  const auto r = convertinput("10 인쇄 가\n20 ? \"열린\r\n");
  EXPECT_EQ(r.conversion.result, STRING_OPEN_AT_CR);
  EXPECT_EQ(r.conversion.output, "10 print Ga\n20 print");
}

// The conversion never cuts a character between two flushes, but the way back to UTF-8
// would not break one that was.
TEST(Utf8Source, CharacterCutBetweenFlushesArrivesWhole) {
  const std::string korean("인쇄"_johab);
  testsupport::captured.clear();
  useoutputsink(testsupport::capture);
  useutf8output(true);
  unsigned char bytes[4 + COPY_SLACK] = {};  // writeout may read past what it copies
  std::memcpy(bytes, korean.data(), korean.size());
  // The two syllables take two Johab bytes each, so three bytes end in the middle of the second
  // one. The flush has to hold that half back until its last byte comes.
  writeout(bytes, 3);
  EXPECT_TRUE(flushout());
  writeout(bytes + 3, 1);
  EXPECT_EQ(closeoutput(), OUTPUT_CLOSED);
  EXPECT_EQ(testsupport::captured, BOM + "인쇄");
}

// An output longer than the buffer goes out in several flushes and slices; together they
// are what Python's codec makes of the Johab conversion.
TEST(Utf8Source, LongOutputComesBackWhole) {
  std::string text;
  for (int n = 1; text.size() < 50000; ++n) text += std::to_string(n) + " ?A:?가:?C\n";
  const auto r = convertinput(text, E2K, ENCODING_UTF8);
  ASSERT_EQ(r.conversion.result, CONVERTED);
  const auto johab = testsupport::convert(johabof(text), E2K);
  // Each `?` grows into a Korean keyword, which pushes the output past one buffer. Without this
  // check a larger buffer would let the test pass with a single flush.
  ASSERT_GT(johab.output.size(), OUTPUT_BUFFER_SIZE);
  // If Python fails, pythondecode returns a message instead of text, so the comparison fails too.
  // EXPECT_TRUE keeps a mismatch from printing both long strings.
  EXPECT_TRUE(r.conversion.output == testsupport::pythondecode(johab.output));
}

TEST(Utf8Source, RefusalsNameLineColumnAndCharacter) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::string description;
  };
  // Columns count characters from 1, not bytes: in the third row the emoji follows ten characters,
  // two of them the three-byte syllables of the keyword. The second row shows what the mark
  // changes, as a stray \xff after Hangul is refused here but passes as Johab without it.
  const Case cases[] = {
      {"10 A\n20 B\xc3(\n", ENCODING_UTF8, "line 2, column 5: not valid UTF-8"},
      {BOM + "10 인쇄\n\xff", ENCODING_DETECTED, "line 2, column 1: not valid UTF-8"},
      {"10 인쇄 \"웃음 😀\"\n", ENCODING_DETECTED, "line 1, column 11: U+1F600 has no Johab form"},
      {"10 A\n20 ? \"é\"\n", ENCODING_UTF8, "line 2, column 7: U+00E9 has no Johab form"},
  };
  for (const Case& c : cases) {
    const auto r = convertinput(c.bytes, K2E, c.encoding);
    EXPECT_EQ(r.taken, SOURCE_NOT_CONVERTIBLE) << c.description;
    EXPECT_EQ(johab::describe(inputfailure), c.description);
  }
}

TEST(Utf8Source, TheTextLimitCountsJohabBytes) {
  // Each syllable is three bytes of UTF-8 and two of Johab.
  std::string fits = "1 '";
  while (fits.size() + 3 <= 3 + (SOURCE_TEXT_MAX - 3) / 2 * 3) fits += "가";
  // The loop stops at 98277 bytes: 3 of ASCII and 32758 syllables, or 3 + 65516 = 65519 bytes of
  // Johab. That is the limit already, so the padding is empty; it fills the gap if the limit's
  // parity changes.
  fits += std::string(SOURCE_TEXT_MAX - johabof(fits).size(), 'x');
  ASSERT_EQ(johabof(fits).size(), SOURCE_TEXT_MAX);
  ASSERT_GT(fits.size(), SOURCE_TEXT_MAX);
  EXPECT_EQ(convertinput(fits).taken, SOURCE_TAKEN);
  // Everything after `1 '` is a remark, so the text comes back unchanged.
  EXPECT_EQ(convertinput(fits).conversion.output, fits);
  // One more byte makes 65520 in Johab. The refusal still reports the source as UTF-8.
  const auto over = convertinput(fits + "x");
  EXPECT_EQ(over.taken, SOURCE_TOO_LONG);
  EXPECT_TRUE(over.utf8);
  EXPECT_EQ(convertinput(BOM + fits).taken, SOURCE_TAKEN) << "the mark is no part of the text";
}

}  // namespace
