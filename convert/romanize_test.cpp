// Romanization of syllables and of any two-byte character.
#include "convert/romanize.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/engine.h"
#include "johab/literal.h"

namespace {

std::string romanized(std::string_view name) {
  prepareconverter();
  const std::size_t n =
      romanizename(reinterpret_cast<const unsigned char*>(name.data()), name.size());
  EXPECT_EQ(namebuf[n], 0);
  return std::string(namebuf, n);
}

TEST(Romanize, SyllablesBeginWithACapitalAndAsciiStays) {
  struct Case {
    std::string_view name;
    std::string_view latin;
  };
  const Case cases[] = {
      {"가"_johab, "Ga"},           {"합계"_johab, "HapGye"},    {"안녕"_johab, "AhnNyeong"},
      {"학생1"_johab, "HakSaeng1"}, {"점수%"_johab, "JeomSoo%"}, {"이름$"_johab, "IhReum$"},
      {"변수"_johab, "ByeonSoo"},   {"외"_johab, "Oih"},         {"의자"_johab, "EuihJa"},
      {"왜"_johab, "Waeh"},         {"꽃"_johab, "Khot"},        {"뷁"_johab, "Bwel"},
      {"A가1"_johab, "AGa1"},       {"_가"_johab, "_Ga"},        {"ㅏ"_johab, "_a"},
      {"ㅇ"_johab, "_h"},           {"ㄱ"_johab, "G_"},          {"ㄳ"_johab, "__k"},
      {"갑"_johab, "Gap"},          {"값"_johab, "Gap"},         {"낙"_johab, "Nak"},
      {"낚"_johab, "Nak"},          {"신"_johab, "Sin"},         {"꽹"_johab, "Khwaeng"},
      {"왱"_johab, "Waehng"},       {"인쇄A"_johab, "IhnSwaeA"}, {"mixedCase"_johab, "mixedCase"},
  };
  for (const Case& c : cases) EXPECT_EQ(romanized(c.name), c.latin) << c.latin;
}

TEST(Romanize, AnyTwoByteCharacterIsSplitIntoItsFields) {
  // b1 = 1 iiiii mm, b2 = mmm fffff: initial 31, medial 0, final 30 and 31 lie outside the
  // tables of syllables; they still give a defined result.
  EXPECT_EQ(romanized("\xfc\x1e"), "__");
  EXPECT_EQ(romanized("\xfc\x1f"), "__");
  // initial 13 with an unused medial: "_" is no letter, so it is not capitalised.
  EXPECT_EQ(romanized("\xb4\x01"), "_h");
}

TEST(Romanize, LongestNamesFit) {
  std::string name;
  while (name.size() + 2 <= SOURCE_TEXT_MAX) name += "꽹"_johab;
  name += "x";
  const std::string latin = romanized(name);
  EXPECT_EQ(latin.size(), (name.size() - 1) / 2 * 7 + 1);
  EXPECT_LT(latin.size() + 1, NAMEBUF_SIZE);
  EXPECT_EQ(latin.substr(latin.size() - 8), "Khwaengx");
}

}  // namespace
