// Whole-text conversion against iconv, into buffers, and the failures it names.
#include "johab/transcode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "johab/fields.h"
#include "johab/testing/johab_oracle.h"

namespace {

// The text travels through one fixed file that each call overwrites, so two calls must not
// overlap. Only the command's standard output comes back, and it is empty when iconv is missing.
std::string iconvcommand(const std::string& text, const char* from, const char* to) {
  const std::string path = QM_BINARY_DIR "/johab_transcode_oracle.txt";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return johaboracle::runcommand(std::string("iconv -f ") + from + " -t " + to + " " + path);
}

// Every syllable and jamo, a spread of symbols and hanja, and ASCII without the backslash
// (which iconv reads as a won sign).
std::string everyday() {
  std::string s = "10 PRINT \"ok\": REM\r\n";
  for (char32_t c = johab::firstsyllable; c <= johab::lastsyllable; ++c)
    johaboracle::appendutf8(s, c);
  for (char32_t c = johab::firstjamo; c <= johab::lastjamo; ++c) johaboracle::appendutf8(s, c);
  s += "\n日本語 漢字 『」 ※ ★ ○ → ± ㈜ ①\n";
  return s;
}

TEST(JohabTranscode, WholeTextsAgreeWithTheIconvCommandBothWays) {
  const std::string utf8 = everyday();
  const std::string expected = iconvcommand(utf8, "UTF-8", "JOHAB");
  // Without this, a missing command would show up as a wrong conversion.
  ASSERT_FALSE(expected.empty()) << "the iconv command is needed";
  std::string johabtext;
  ASSERT_TRUE(johab::fromutf8(utf8, johabtext));
  // A plain bool comparison keeps a mismatch from printing both texts, which run to tens of
  // kilobytes.
  EXPECT_TRUE(johabtext == expected);
  std::string back;
  ASSERT_TRUE(johab::toutf8(johabtext, back));
  // The way back is compared with the source itself, not with iconv, so a pair of errors that
  // cancel out is caught by the comparison above instead.
  EXPECT_TRUE(back == utf8);
}

TEST(JohabTranscode, IntoABufferOfTheCallersAsLongAsTheUtf8) {
  // The emoji stands last, so both overloads convert the whole everyday text before they fail, and
  // their partial output can be compared in full.
  const std::string utf8 = everyday() + "\xf0\x9f\x98\x80";
  std::string expected;
  johab::Failure stringfailure;
  ASSERT_FALSE(johab::fromutf8(utf8, expected, &stringfailure));
  // Exactly as long as the UTF-8, the least room the buffer overload asks for.
  std::string buffer(utf8.size(), '\0');
  std::size_t length = 0;
  johab::Failure failure;
  ASSERT_FALSE(johab::fromutf8(utf8, buffer.data(), &length, &failure));
  EXPECT_TRUE(buffer.substr(0, length) == expected) << "what came before the emoji";
  // Comparing the messages checks kind, line, column and character in one go.
  EXPECT_EQ(johab::describe(failure), johab::describe(stringfailure));
  ASSERT_TRUE(johab::fromutf8(everyday(), buffer.data(), &length));
  // expected still holds what preceded the emoji, which is the whole of everyday(), so the
  // successful conversion must have the same length.
  EXPECT_EQ(length, expected.size());
}

TEST(JohabTranscode, AsciiStaysAsciiAndTheWonSignHasNoFormOfItsOwn) {
  std::string out;
  ASSERT_TRUE(johab::fromutf8("C:\\HELP", out));
  EXPECT_EQ(out, "C:\\HELP");
  // out still holds the previous result, so this also shows that a conversion replaces the old
  // contents.
  ASSERT_TRUE(johab::toutf8("C:\\HELP", out));
  EXPECT_EQ(out, "C:\\HELP");
  EXPECT_FALSE(johab::fromutf8("\xe2\x82\xa9", out));  // ₩ would come back as a backslash
}

TEST(JohabTranscode, FailuresNameLineColumnAndCharacter) {
  struct Case {
    std::string_view utf8;
    johab::FailureKind kind;
    // Columns count characters and offsets count bytes. In the first case two syllables and the
    // newline take 7 bytes and ten ASCII characters follow, so the emoji is at offset 17 but
    // column 11. In the second, CR LF ends one line, not two.
    size_t line, column, offset;
    std::string_view message;
  } cases[] = {
      {"가나\n10 PRINT \"😀\"", johab::FailureKind::nojohabform, 2, 11, 17,
       "line 2, column 11: U+1F600 has no Johab form"},
      {"\r\nab\xc3(", johab::FailureKind::invalidutf8, 2, 3, 4,
       "line 2, column 3: not valid UTF-8"},
      {"\xed\xa0\x80", johab::FailureKind::invalidutf8, 1, 1, 0,
       "line 1, column 1: not valid UTF-8"},  // a surrogate
      {"한 Ω ع", johab::FailureKind::nojohabform, 1, 5, 7,
       "line 1, column 5: U+0639 has no Johab form"},  // Greek is in the code, Arabic is not
  };
  for (const Case& c : cases) {
    std::string out;
    johab::Failure f;
    ASSERT_FALSE(johab::fromutf8(c.utf8, out, &f)) << c.utf8;
    EXPECT_EQ(f.kind, c.kind) << c.utf8;
    EXPECT_EQ(f.line, c.line) << c.utf8;
    EXPECT_EQ(f.column, c.column) << c.utf8;
    EXPECT_EQ(f.offset, c.offset) << c.utf8;
    EXPECT_EQ(johab::describe(f), c.message);
  }
}

TEST(JohabTranscode, JohabThatStandsForNothingIsRefusedWithItsPlace) {
  std::string out;
  johab::Failure f;
  EXPECT_FALSE(johab::toutf8("ab\n\x88\x61\x84", out, &f));
  EXPECT_EQ(f.kind, johab::FailureKind::incompletejohab);
  EXPECT_EQ(f.line, 2u);
  EXPECT_EQ(f.column, 2u);
  // The syllable, the space and the bad pair are columns 1, 2 and 3. f still holds the earlier
  // failure, which this one must overwrite.
  EXPECT_FALSE(johab::toutf8("\x88\x61 \x80\x80", out, &f));
  EXPECT_EQ(f.kind, johab::FailureKind::invalidjohab);
  EXPECT_EQ(f.column, 3u);
  EXPECT_EQ(johab::describe(f), "line 1, column 3: Johab code 8080 stands for no character");
}

TEST(JohabTranscode, ValidUtf8) {
  // The refused cases each break a different rule. 88 is a continuation byte and cannot start a
  // character, C0 AF would decode to 2Fh, which fits in one byte, F4 90 80 80 would give 110000h,
  // and E4 B8 lacks its third byte.
  struct Case {
    std::string_view text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"한글", true},
      {"\xef\xbb\xbf", true},       // a byte-order mark
      {"\x88\x61", false},          // Johab 가
      {"\xc0\xaf", false},          // over-long slash
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xe4\xb8", false},          // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(johab::isvalidutf8(c.text), c.valid) << c.text;
}

}  // namespace
