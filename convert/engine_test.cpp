// The conversion pass both ways: options, counts and words that never run together.
#include "convert/engine.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/testsupport.h"
#include "johab/literal.h"

namespace {

using testsupport::convert;
using testsupport::Options;

// Runs short BASIC texts through testsupport::convert and compares the result code, the output and
// the counts with tables of expected values. Plain conversions go through expectconversions, which
// also requires CONVERTED; tests that need counts, single options or error codes loop over tables
// of their own. Texts that fail are checked for their partial output too, since the engine keeps
// what it wrote before the faulty token.
constexpr Options K2E{};
// The two flags after the direction switch conversion off: the first keeps variable names as
// typed, the second keeps command words. Both false means that everything is converted.
constexpr Options E2K{ENGLISH_TO_KOREAN, false, false};

struct Case {
  std::string_view input;
  std::string_view output;
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the input is printed
// because the rows have no names.
void expectconversions(const Case* begin, const Case* end, Options options) {
  for (const Case* c = begin; c != end; ++c) {
    const auto r = convert(c->input, options);
    EXPECT_EQ(r.result, CONVERTED) << c->input;
    EXPECT_EQ(r.output, c->output) << c->input;
  }
}

// Text after a rem or ' and inside quotes keeps its Hangul, while names outside them are
// romanized. Longer words win over shorter ones: 로그10 gives log, but 로그 alone gives ln.
TEST(Convert, KoreanToEnglish) {
  const Case cases[] = {
      {"만약 가>1 그러면 가기 100"_johab, "if Ga>1 then goto 100"},
      {"인쇄 \"안녕하세요, 세상\""_johab, "print \"안녕하세요, 세상\""_johab},
      {"PRINT X", "print X"},
      {"? A", "print A"},
      {"10 주의 설명 인쇄 가\r\n"_johab, "10 rem 설명 인쇄 가\r\n"_johab},
      {"10 REM 설명\r\n"_johab, "10 rem 설명\r\n"_johab},
      {"10 A=1   ' 인쇄 \"가\r\n20 B"_johab, "10 A=1   ' 인쇄 \"가\r\n20 B"_johab},
      {"인쇄A"_johab, "IhnSwaeA"},
      {"이름$=글$(65)"_johab, "IhReum$=chr$(65)"},
      {"A$=A%+B"_johab, "A$=A%+B"},
      {"자료 가나, 3"_johab, "data GaNa, 3"},
      {"연주 \"CDE 도레미\""_johab, "play \"CDE 도레미\""_johab},
      {"열기 \"가\" 을 1: 열기 \"나\" 번호 2"_johab, "open \"가\" as 1: open \"나\" as 2"_johab},
      {"KEY ON", "key on"},
      {"가=정수(나*2)\t'끝"_johab, "Ga=int(Na*2)\t'끝"_johab},
      {"반복 나=1 부터 10 단계 2:다음"_johab, "for Na=1 to 10 step 2:next"},
      {"로그10(X)+로그(Y)"_johab, "log(X)+ln(Y)"},
      {"\x01가\x7f$@"_johab, "\x01Ga\x7f$@"},
      {"1.5E3", "1.5E3"},
  };
  expectconversions(std::begin(cases), std::end(cases), K2E);
}

// Variable names stay as they are in this direction, even Score beside Hangul names. Commands
// without a Korean word here, such as KEY and XOR, only become lower case. 을 comes out as 번호,
// since both stand for as.
TEST(Convert, EnglishToKorean) {
  const Case cases[] = {
      {"FOR I=1 TO 10", "반복 I=1 부터 10"_johab},
      {"? A", "인쇄 A"_johab},
      {"REM x ? PRINT", "주의 x ? PRINT"_johab},
      {"KEY ON", "key 조건"_johab},
      {"열기 \"x\" 을 1"_johab, "열기 \"x\" 번호 1"_johab},
      {"가 = 나 + Score"_johab, "가 = 나 + Score"_johab},
      {"IF A THEN GOSUB 100 ELSE END", "만약 A 그러면 갔다오기 100 아니면 끝"_johab},
      {"X = A XOR NOT B", "X = A xor not B"},
      {"A$=CHR$(65)+MID$(B$,1)", "A$=글$(65)+가운데$(B$,1)"_johab},
  };
  expectconversions(std::begin(cases), std::end(cases), E2K);
}

// A space is added only where the word for ? would touch something that could extend it: X?Y gives
// "X print Y", but ?;A gives "print;A". A space already there is not doubled, and a digit before ?
// needs none, so 1? gives "1print". The bytes 88h 05h form no name and get no space either.
TEST(Convert, ShorthandWordNeverRunsIntoItsNeighbours) {
  const Case english[] = {
      {"?A", "print A"},         {"A?", "A print"},
      {"??", "print print"},     {"?1", "print 1"},
      {"?.5", "print.5"},        {"?\"x\"", "print\"x\""},
      {"?;A", "print;A"},        {"X?Y", "X print Y"},
      {"?#1,A", "print #1,A"},   {"?가"_johab, "print Ga"},
      {"1?", "1print"},          {"?:?", "print:print"},
      {"A ?", "A print"},        {"?$", "print $"},
      {"PRINT?", "print print"}, {"?\x88\x05", "print\x88\x05"},
  };
  expectconversions(std::begin(english), std::end(english), K2E);
  const Case korean[] = {
      {"?A", "인쇄 A"_johab},
      {"A?", "A 인쇄"_johab},
      {"??", "인쇄 인쇄"_johab},
      {"?(1)", "인쇄(1)"_johab},
  };
  expectconversions(std::begin(korean), std::end(korean), E2K);
}

TEST(Convert, OptionsChooseWhatIsConverted) {
  const std::string_view text = "PRINT 가, 인쇄 ?나"_johab;
  struct OptionCase {
    Options options;
    std::string_view output;
  };
  // With command words kept, 인쇄 and ? stay as typed, yet PRINT is still written in lower case.
  const OptionCase cases[] = {
      {K2E, "print Ga, print print Na"},
      {{KOREAN_TO_ENGLISH, false, true}, "print Ga, 인쇄 ?Na"_johab},
      {{KOREAN_TO_ENGLISH, true, false}, "print 가, print print 나"_johab},
      {{KOREAN_TO_ENGLISH, true, true}, "print 가, 인쇄 ?나"_johab},
      {E2K, "인쇄 가, 인쇄 인쇄 나"_johab},
      {{ENGLISH_TO_KOREAN, false, true}, "print 가, 인쇄 ?나"_johab},
  };
  for (const OptionCase& c : cases) {
    const auto r = convert(text, c.options);
    EXPECT_EQ(r.output, c.output) << c.options.commands << c.options.variables << c.options.dir;
    // The counts do not depend on the options, so words left unconverted count too: PRINT, 인쇄 and
    // ? are 3 commands, 가 and 나 2 variables, and with the comma there are 6 tokens.
    EXPECT_EQ(r.commands, 3);
    EXPECT_EQ(r.variables, 2);
    EXPECT_EQ(r.tokens, 6);
  }
}

TEST(Convert, CountsTakeEveryOccurrence) {
  struct Count {
    std::string_view text;
    int commands, variables, tokens;
  };
  // A remark is one token with all its text: 10, PRINT, A, the colon, ?, B and the ' remark make
  // 7, with C, D and E uncounted as variables. Empty or blank text still counts 1 token, but the
  // end of the text adds none after others.
  const Count cases[] = {
      {"", 0, 0, 1},
      {"   ", 0, 0, 1},
      {"A=A+A*A-A", 0, 5, 9},
      {"10 PRINT A:? B ' C D E", 3, 2, 7},
      {"REM A B C\r\nX", 1, 1, 2},
      {"'\r\n'\r\n", 2, 0, 2},
  };
  for (const Count& c : cases) {
    const auto r = convert(c.text);
    EXPECT_EQ(r.result, CONVERTED);
    EXPECT_EQ(r.commands, c.commands) << c.text;
    EXPECT_EQ(r.variables, c.variables) << c.text;
    EXPECT_EQ(r.tokens, c.tokens) << c.text;
  }
}

// A LF alone ends a line for the line-number check as CR LF does, and every line end
// reaches the output as it was read.
TEST(Convert, LfAndMixedLineEndsEndLinesAndStayAsRead) {
  struct LineCase {
    std::string input;
    int result;
  };
  // Numbers are compared as written, so 10 and 010 differ. The check knows nothing of strings: a
  // 10 after a LF inside quotes still starts a line and is reported before the open string is.
  const LineCase cases[] = {
      {std::string("10 인쇄 A\n20 끝\n"_johab), CONVERTED},
      {"10 A\n10 B\n", DUPLICATE_LINE_NUMBER},
      {"10 A\n\n  \t10 B", DUPLICATE_LINE_NUMBER},
      {"10 A\r\n20 B\n10 C\r\n", DUPLICATE_LINE_NUMBER},
      {"10 A\n20 B\r\n20 C\n", DUPLICATE_LINE_NUMBER},
      {"10 A\n010 B\n20 C\r\n", CONVERTED},
      {"10 A\r\n20 B\n\r\n30 C\n\n", CONVERTED},
      {"10 ? \"x\n10 y\"\r\n", DUPLICATE_LINE_NUMBER},
  };
  for (const LineCase& c : cases) {
    // Both flags are set so that these inputs pass through unchanged and can serve as their own
    // expected output. A duplicate gives empty output, because the line-number check comes before
    // any writing.
    const auto r = convert(c.input, {KOREAN_TO_ENGLISH, true, true});
    EXPECT_EQ(r.result, c.result) << c.input;
    EXPECT_EQ(r.output, c.result == CONVERTED ? c.input : "") << c.input;
  }
  EXPECT_EQ(convert("10 인쇄 A\n20 ? B\r\n30 주의 설명\n40 끝"_johab).output,
            "10 print A\n20 print B\r\n30 rem 설명\n40 end"_johab);
}

TEST(Convert, ErrorsStopTheRunKeepingWhatWasWritten) {
  struct ErrorCase {
    std::string input;
    int result;
    std::string output;
  };
  // These two lie on either side of the limit: 511 characters between the quotes are accepted, 512
  // give STRING_TOO_LONG.
  const std::string literal511 = "\"" + std::string(511, 'x') + "\"";
  const std::string literal512 = "\"" + std::string(512, 'x') + "\"";
  // Blanks before a faulty literal are not written, hence "10 print" without its trailing space.
  // STRING_OPEN_AT_CR also covers a string cut off by a lone LF. In "10 A: 10" the second 10 does
  // not begin a line, so it is no duplicate.
  const ErrorCase cases[] = {
      {"10 A=1\r\n10 B=2\r\n", DUPLICATE_LINE_NUMBER, ""},
      {"  10 A\r\n\t10 B", DUPLICATE_LINE_NUMBER, ""},
      {"10 A\r\r10 B", DUPLICATE_LINE_NUMBER, ""},
      {"10 A\r\n010 B\r\n", CONVERTED, "10 A\r\n010 B\r\n"},
      {"10 A\n10 B\r\n", DUPLICATE_LINE_NUMBER, ""},
      {"10 A: 10\r\n", CONVERTED, "10 A: 10\r\n"},
      {"10 A\r", CONVERTED, "10 A\r"},
      {std::string("10 인쇄 가; \"열린\r\n20 끝"_johab), STRING_OPEN_AT_CR, "10 print Ga;"},
      {"10 PRINT \"abc", STRING_OPEN_AT_END, "10 print"},
      {"10 PRINT \"a\nbc", STRING_OPEN_AT_CR, "10 print"},
      {"10 PRINT \"a\n20 END\n", STRING_OPEN_AT_CR, "10 print"},
      // A lone CR ends a line, and the next starts right after it.
      {"10 A\r20 B\r30 C\r", CONVERTED, "10 A\r20 B\r30 C\r"},
      {"10 A\r20 B\r10 C\r", DUPLICATE_LINE_NUMBER, ""},
      {"1 A\r\r1 B", DUPLICATE_LINE_NUMBER, ""},
      // A comment ends at its line end, whichever it is.
      {"10 REM x\r20 PRINT A\r30 ' y\r40 ? B\r", CONVERTED,
       "10 rem x\r20 print A\r30 ' y\r40 print B\r"},
      {"10 REM x\n20 PRINT A\n", CONVERTED, "10 rem x\n20 print A\n"},
      {"? " + literal511, CONVERTED, "print " + literal511},
      {"? " + literal512, STRING_TOO_LONG, "print"},
  };
  for (const ErrorCase& c : cases) {
    const auto r = convert(c.input);
    EXPECT_EQ(r.result, c.result) << c.input.substr(0, 30);
    EXPECT_EQ(r.output, c.output) << c.input.substr(0, 30);
  }
}

}  // namespace
