// The name plan: which names keep their romanized form, which get a new one, and what the
// new one is, in conversions of small programs.
#include "convert/names.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/testsupport.h"
#include "johab/literal.h"

namespace {

using testsupport::convert;
using testsupport::Options;

struct Case {
  const char* what;
  std::string_view text;  // Johab
  std::string_view output;
};

// Both checks are EXPECT, so a failing row is reported under its `what` and the rows after it
// still run.
void expectconversions(const Case* begin, const Case* end, Options options = {}) {
  for (const Case* c = begin; c != end; ++c) {
    const auto r = convert(c->text, options);
    EXPECT_EQ(r.result, CONVERTED) << c->what;
    EXPECT_EQ(r.output, c->output) << c->what;
  }
}

TEST(Names, ClashingNamesGetFormsOfTheirOwn) {
  // Every form of the program is taken before a number is tried: in "갑 갚 Gap2 갚" the second name
  // finds Gap2 in use and becomes Gap3 at both its uses. English names settle first, so 가 gives
  // way to GA even where GA comes later. The signs of all uses gather in one name, so the $ use of
  // 다테 renames the bare use with it.
  const Case cases[] = {
      {"two Korean names", "갑 = 1: 갚 = 2: 인쇄 갑; 갚"_johab, "Gap = 1: Gap2 = 2: print Gap; Gap2"},
      {"three, in order of first use", "낚 낙 낛 낙 낚"_johab, "Nak Nak2 Nak3 Nak2 Nak"},
      {"a keyword", "신 = 3: 인쇄 신"_johab, "Sin2 = 3: print Sin2"},
      {"a keyword with a type sign", "신% = 3"_johab, "Sin2% = 3"},
      {"a $ keyword", "다테$ = 1: 다테 = 2"_johab, "DaTe2$ = 1: DaTe2 = 2"},
      {"an English name later", "가 = 1: GA = 2"_johab, "Ga2 = 1: GA = 2"},
      {"an English name earlier, any case", "gA = 2: 가 = 1"_johab, "gA = 2: Ga2 = 1"},
      {"a number some name already has", "갑 갚 Gap2 갚"_johab, "Gap Gap3 Gap2 Gap3"},
      {"a Korean name that gives the new form", "갑 갚 갑2"_johab, "Gap Gap3 Gap2"},
      {"ASCII letters in a Korean name are one name in any case", "A가 a가"_johab, "AGa aGa"},
      {"and clash with their English form", "A가 AGA"_johab, "AGa2 AGA"},
      {"uses on many lines",
       "10 갚 = 0\r\n20 반복 번 = 1 부터 3\r\n30 갚 = 갚 + 번\r\n40 다음 번\r\n50 GAP = 100\r\n"
       "60 인쇄 갚; GAP\r\n"_johab,
       "10 Gap2 = 0\r\n20 for Beon = 1 to 3\r\n30 Gap2 = Gap2 + Beon\r\n40 next Beon\r\n"
       "50 GAP = 100\r\n60 print Gap2; GAP\r\n"},
      {"a name in DATA and one in a comment", "자료 갑, 갚\r\n주의 갚\r\n"_johab,
       "data Gap, Gap2\r\nrem 갚\r\n"_johab},
  };
  expectconversions(std::begin(cases), std::end(cases));
}

TEST(Names, TypeSignsAsBasicReadsThem) {
  // In the first row 갑 gathers none and % (1 + 8, widened by single to 11) and 갚 gathers $ and #
  // (4 + 16 = 20); 11 & 20 is 0, so both keep Gap. In the fourth row the names share only $, yet
  // the bare 갚 is renamed too, as a form belongs to the name and not to one use. After DEFINT a
  // bare name widens to all signs and so meets %.
  const Case cases[] = {
      {"$ % # make variables of their own", "갑 갚$ 갑% 갚#"_johab, "Gap Gap$ Gap% Gap#"},
      {"! is the name without a sign", "갑 갚!"_johab, "Gap Gap2!"},
      {"and the other way round", "갑! 갚"_johab, "Gap! Gap2"},
      {"a renamed name keeps each use's sign", "갑$ 갚$ 갚 갚$"_johab, "Gap$ Gap2$ Gap2 Gap2$"},
      {"after a DEF statement no sign meets every sign", "DEFINT G: 갑 = 1: 갚% = 2"_johab,
       "defint G: Gap = 1: Gap2% = 2"},
      {"but two signs still differ", "DEFINT G: 갑$ = 1: 갚% = 2"_johab,
       "defint G: Gap$ = 1: Gap% = 2"},
      {"arrays share the name of their scalar", "배열 갑(3): 갚 = 1"_johab,
       "dim Gap(3): Gap2 = 1"},
  };
  expectconversions(std::begin(cases), std::end(cases));
}

TEST(Names, NamesThatClashWithNothingKeepTheirFormByteForByte) {
  // Keywords are compared with the whole form, so SinHo and SINX pass although they begin with
  // SIN. The "_" of G_ and _a is no clash while renameunderscores is off. A name that keeps its
  // form is written with the letter case of each use, not that of the first.
  const Case cases[] = {
      {"lone jamo keep the dialect's forms", "ㄱ ㅏ"_johab, "G_ _a"},
      {"a keyword's start is no keyword", "신호 = 1"_johab, "SinHo = 1"},
      {"English names stay", "X = SINX: Gap = 1"_johab, "X = SINX: Gap = 1"},
      {"one name in both cases of its letters", "A가 = 1: a가 = 2"_johab, "AGa = 1: aGa = 2"},
  };
  expectconversions(std::begin(cases), std::end(cases));
}

TEST(Names, OptionsDecideWhetherNamesAreRenamed) {
  const std::string_view text = "갑 = 1: 갚 = 2: 인쇄 갑; 갚"_johab;
  struct OptionCase {
    const char* what;
    Options options;
    bool plain;
    std::string_view output;
  };
  const OptionCase cases[] = {
      {"-v renames", {KOREAN_TO_ENGLISH, false, true}, false,
       "Gap = 1: Gap2 = 2: 인쇄 Gap; Gap2"_johab},
      {"-c leaves names", {KOREAN_TO_ENGLISH, true, false}, false,
       "갑 = 1: 갚 = 2: print 갑; 갚"_johab},
      {"-e leaves names", {ENGLISH_TO_KOREAN, false, false}, false, text},
      {"--plain-names", {}, true, "Gap = 1: Gap = 2: print Gap; Gap"},
  };
  for (const OptionCase& c : cases) {
    // The plain setting is a global and no part of Options. It is put back right after the
    // conversion, before any check, so that later rows and tests start from the default.
    namesettings.plain = c.plain;
    const auto r = convert(text, c.options);
    namesettings.plain = false;
    EXPECT_EQ(r.output, c.output) << c.what;
    // The count is of uses, not of distinct names: two names used twice give 4, also where the
    // options leave the names as they are.
    EXPECT_EQ(r.variables, 4) << c.what;
  }
}

TEST(Names, ChangesNameTheirFirstUseAndWhatTheyClashedWith) {
  convert("10 갑 = 1\r\n20   갚 = 신 + GA + 가\r\n"_johab);
  const std::vector<NameChange> changes = namechanges();
  // ASSERT stops the test here on a wrong count, since the lines below index three elements. 갑 and
  // GA keep their forms and have no row.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].name, "갚"_johab);
  EXPECT_EQ(changes[0].specified, "Gap");
  EXPECT_EQ(changes[0].renamed, "Gap2");
  EXPECT_EQ(changes[0].line, 2u);
  EXPECT_EQ(changes[0].column, 6u);
  EXPECT_EQ(changes[0].clash, CLASH_NAME);
  EXPECT_EQ(changes[0].other, "갑"_johab);
  EXPECT_EQ(changes[0].otherline, 1u);
  EXPECT_EQ(changes[0].othercolumn, 4u);
  EXPECT_EQ(changes[1].renamed, "Sin2");
  EXPECT_EQ(changes[1].clash, CLASH_KEYWORD);
  // The keyword is given in capitals, though the name's romanized form is Sin.
  EXPECT_EQ(changes[1].other, "SIN");
  EXPECT_EQ(changes[2].name, "가"_johab);
  EXPECT_EQ(changes[2].renamed, "Ga2");
  EXPECT_EQ(changes[2].other, "GA");
  // Columns count characters from 1, a two-byte character as one: GA is the 14th character of its
  // line but starts at its 16th byte.
  EXPECT_EQ(changes[2].othercolumn, 14u);
}

TEST(Names, ReservedWordsAndUnderscoresForAnotherEngine) {
  addreservedwords({"GET", "base"});
  namesettings.renameunderscores = true;
  // BASE2 is already a form of the program, so base goes on to base3. With underscores a stem that
  // differs from the old form is tried without a number first: G_ becomes G, but _a gives a, which
  // A holds in another case, hence a2. The stem of _1 is the digit 1, which gets an X in front to
  // begin with a letter.
  const Case cases[] = {
      {"a reserved word, Korean or English", "겟 = 1: base = 2: BASE2 = 3"_johab,
       "Get2 = 1: base3 = 2: BASE2 = 3"},
      {"an underscore", "ㄱ = 1: ㅏ = 2: A = 3: my_x = 4"_johab, "G = 1: a2 = 2: A = 3: myx = 4"},
      {"no letter left", "_1 = 1"_johab, "X1 = 1"},
  };
  expectconversions(std::begin(cases), std::end(cases));
  // The setting and the reserved words are global and would otherwise carry over into later tests;
  // the last check shows that Get is an ordinary name again.
  namesettings.renameunderscores = false;
  clearreservedwords();
  EXPECT_EQ(convert("겟 = 1"_johab).output, "Get = 1");
}

TEST(Names, SignsMeetAsBasicTypesThem) {
  struct SignCase {
    unsigned a, b;
    bool defaulttypes, meet;
  };
  // Only SIGN_NONE is widened, so $ and % stay apart even with default types changed. Two bare
  // names meet through the single-precision bit: each widens from 1 to 3, and 3 & 3 without the
  // SIGN_NONE bit leaves 2. One shared sign is enough, as # is in 20 & 16.
  const SignCase cases[] = {
      {SIGN_NONE, SIGN_NONE, false, true},     {SIGN_NONE, SIGN_SINGLE, false, true},
      {SIGN_NONE, SIGN_STRING, false, false},  {SIGN_NONE, SIGN_INTEGER, false, false},
      {SIGN_NONE, SIGN_DOUBLE, false, false},  {SIGN_STRING, SIGN_INTEGER, true, false},
      {SIGN_NONE, SIGN_INTEGER, true, true},   {SIGN_STRING | SIGN_DOUBLE, SIGN_DOUBLE, false, true},
      {SIGN_SINGLE, SIGN_STRING, true, false},
  };
  // Each pair is tried both ways round, since the answer must not depend on which name is settled
  // first.
  for (const SignCase& c : cases) {
    EXPECT_EQ(signsmeet(c.a, c.b, c.defaulttypes), c.meet) << c.a << " " << c.b;
    EXPECT_EQ(signsmeet(c.b, c.a, c.defaulttypes), c.meet) << c.b << " " << c.a;
  }
}

}  // namespace
