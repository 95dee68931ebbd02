// CP949 <-> Johab against Python's cp949 and johab codecs, which nobody here wrote.
#include "johab/cp949.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "johab/testing/johab_oracle.h"

namespace {

// Python's encoding of a UTF-8 text, written to a file first so that no quoting stands
// in the way; empty when Python is missing.
std::string pythonencode(const std::string& utf8, const char* codec) {
  // One file per process: ctest runs the tests of this binary side by side.
  const std::string path =
      QM_BINARY_DIR "/johab_cp949_oracle." + std::to_string(::getpid()) + ".txt";
  // Binary mode here and newline='' in the script keep each CR and LF as written; a translated
  // line end would change the bytes the conversions are compared with.
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
  }
  const std::string encoded = johaboracle::runcommand(
      std::string("python3 -c \"import sys; sys.stdout.buffer.write(open(sys.argv[1], "
                  "encoding='utf-8', newline='').read().encode('") +
      codec + "'))\" " + path);
  std::remove(path.c_str());
  return encoded;
}

// Every syllable and jamo, a spread of symbols and hanja, ASCII without the backslash.
std::string everything() {
  std::string s = "10 PRINT \"ok\": REM\r\n";
  for (char32_t c = johab::firstsyllable; c <= johab::lastsyllable; ++c)
    johaboracle::appendutf8(s, c);
  for (char32_t c = johab::firstjamo; c <= johab::lastjamo; ++c) johaboracle::appendutf8(s, c);
  // None of these characters lies in the syllable or jamo ranges, so the lookup tables give 0 for
  // them and each pair takes the iconv path.
  s += "\n日本語 漢字 『」 ※ ★ ○ → ± ㈜ ① ㉠ ⅰ Ω ы ぁ ア\n";
  return s;
}

TEST(Cp949, EveryCharacterAgreesWithPythonBothWays) {
  const std::string utf8 = everything();
  const std::string cp949 = pythonencode(utf8, "cp949");
  const std::string johabtext = pythonencode(utf8, "johab");
  ASSERT_FALSE(cp949.empty()) << "python3 is needed";
  // ASCII takes one byte and every other character two in both encodings, so the sizes must match;
  // the in-place conversion below depends on this.
  ASSERT_EQ(cp949.size(), johabtext.size());
  std::string got;
  johab::Failure failure;
  ASSERT_TRUE(johab::fromcp949(cp949, got, &failure)) << johab::describe(failure);
  EXPECT_TRUE(got == johabtext);
  ASSERT_TRUE(johab::tocp949(johabtext, got, &failure)) << johab::describe(failure);
  EXPECT_TRUE(got == cp949);
  // Input and output share one buffer here: the write position never passes the read position,
  // because each character is read before its equally long replacement is stored.
  std::string inplace = cp949;
  std::size_t length = 0;
  ASSERT_TRUE(johab::fromcp949(inplace, inplace.data(), &length, &failure));
  EXPECT_EQ(length, inplace.size());
  EXPECT_TRUE(inplace == johabtext) << "converted where it stands";
}

TEST(Cp949, CommonSyllablesAreTheOnesEucKrEncodesInTwoBytes) {
  std::string syllables;
  int common = 0;
  for (char32_t c = johab::firstsyllable; c <= johab::lastsyllable; ++c) {
    johaboracle::appendutf8(syllables, c);
    common += johab::iscommonsyllable(c);
  }
  EXPECT_EQ(common, 2350);
  const std::string cp949 = pythonencode(syllables, "cp949");
  // Two bytes for each syllable put syllable i at byte 2 * i, so this must hold before the loop
  // indexes the text; it also stops the test when Python gave nothing.
  ASSERT_EQ(cp949.size(), 2 * johab::syllablecount);
  for (std::size_t i = 0; i < johab::syllablecount; ++i) {
    const auto lead = static_cast<unsigned char>(cp949[2 * i]);
    const auto trail = static_cast<unsigned char>(cp949[2 * i + 1]);
    const char32_t c = johab::firstsyllable + static_cast<char32_t>(i);
    // Both bounds are needed: other syllables also use leads B0..C6, but there their trail bytes
    // end at A0.
    ASSERT_EQ(johab::iscommonsyllable(c), lead >= 0xb0 && trail >= 0xa1)
        << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(johab::cp949codeof(c), lead << 8 | trail) << std::hex << static_cast<unsigned>(c);
    ASSERT_TRUE(johab::cp949character(static_cast<uint16_t>(lead << 8 | trail)) == c);
    ASSERT_TRUE(johab::iscp949pair(lead, trail));
  }
}

TEST(Cp949, RefusalsNameLineColumnAndCause) {
  struct Case {
    std::string cp949;
    johab::FailureKind kind;
    std::size_t line, column;
  };
  const Case cases[] = {
      {"A\r\n\xb0\xa1\x81 ", johab::FailureKind::invalidcp949, 2, 2},
      {"A\r\rB\xb0", johab::FailureKind::incompletecp949, 3, 2},
      {"\n\n\xc9\xa1", johab::FailureKind::invalidcp949, 3, 1},
  };
  for (const Case& c : cases) {
    std::string out;
    johab::Failure failure;
    EXPECT_FALSE(johab::fromcp949(c.cp949, out, &failure));
    EXPECT_EQ(failure.kind, c.kind) << johab::describe(failure);
    EXPECT_EQ(failure.line, c.line) << johab::describe(failure);
    EXPECT_EQ(failure.column, c.column) << johab::describe(failure);
  }
  std::string out;
  johab::Failure failure;
  // A lead byte with nothing after it is reported as incomplete without asking iconv.
  EXPECT_FALSE(johab::tocp949("\n\x88", out, &failure));
  EXPECT_EQ(failure.kind, johab::FailureKind::incompletejohab);
  EXPECT_EQ(johab::describe(failure), "line 2, column 1: incomplete Johab character at the end");
}

}  // namespace
