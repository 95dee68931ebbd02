// Johab decomposition into component indices and the bank tables.
#include "hangul/johab.h"

#include <gtest/gtest.h>

#include <set>

#include "hangul/font.h"
#include "hangul/testing/synthetic_font.h"
#include "johab/literal.h"
#include "johab/testing/johab_oracle.h"

namespace {

// The standard order of syllables is initial-major, then medial, then final (0 = none).
TEST(JohabDecomposition, EverySyllableGivesItsPlaceInTheStandardOrder) {
  const auto codes = johaboracle::pythoncodes(0xac00, 0xd7a3);
  ASSERT_EQ(codes.size(), 11172u);
  for (int s = 0; s < 11172; ++s) {
    const HanComponents c = handecompose(codes[s]);
    ASSERT_EQ(c.initial, s / 588 + 1) << std::hex << codes[s];
    ASSERT_EQ(c.medial, s / 28 % 21 + 1) << std::hex << codes[s];
    ASSERT_EQ(c.final, s % 28) << std::hex << codes[s];
  }
}

// Field values that no syllable uses (besides the fill codes 1, 2, 1) mean "absent".
TEST(JohabDecomposition, FieldValuesNoSyllableUsesSelectNoComponent) {
  const auto codes = johaboracle::pythoncodes(0xac00, 0xd7a3);
  std::set<int> initials, medials, finals;
  for (uint16_t code : codes) {
    initials.insert(code >> 10 & 31);
    medials.insert(code >> 5 & 31);
    finals.insert(code & 31);
  }
  for (int v = 0; v < 32; ++v) {
    EXPECT_EQ(initialindex[v] != 0, initials.count(v) == 1) << "initial field " << v;
    EXPECT_EQ(medialindex[v] != 0, medials.count(v) == 1) << "medial field " << v;
    // The final fill code is used by syllables without a final, and means none.
    EXPECT_EQ(finalindex[v] != 0, finals.count(v) == 1 && v != 1) << "final field " << v;
  }
}

TEST(JohabDecomposition, FillCodesAloneGiveNoComponent) {
  const HanComponents c = handecompose(0x8441);
  EXPECT_EQ(c.initial + c.medial + c.final, 0);
}

// Kind 3, a font of two initial, one medial and two final banks: the initial leaves bank 0
// only above the horizontal vowels ㅗㅛㅜㅠㅡ, the final only under the vowels with a
// right-hand stroke, ㅐㅒㅓㅔㅕㅖㅙㅚㅝㅞㅟㅢㅣ; the medial never does.
TEST(JohabBanks, KindThreeFollowsItsTwoVowelGroupsForEverySyllable) {
  const std::set<int> horizontal = {9, 13, 14, 18, 19};
  const std::set<int> rightstroke = {2, 4, 5, 6, 7, 8, 11, 12, 15, 16, 17, 20, 21};
  synthetic::Font font(3);
  const HANFONT* saved = hanfont;
  hansetfont(&font.descriptor);
  for (int s = 0; s < 11172; ++s) {
    const int medial = s / 28 % 21 + 1, final = s % 28;
    const uint16_t code = johab::codeof(static_cast<char32_t>(0xac00 + s));
    uint8_t g[32];
    hancomposeglyph(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), g);
    ASSERT_EQ(synthetic::readslot(g, synthetic::INITIAL).bank, horizontal.count(medial))
        << std::hex << code;
    ASSERT_EQ(synthetic::readslot(g, synthetic::MEDIAL).bank, 0) << std::hex << code;
    if (final) {
      ASSERT_EQ(synthetic::readslot(g, synthetic::FINAL).bank, rightstroke.count(medial))
          << std::hex << code;
    }
    ASSERT_TRUE(synthetic::onlymarkers(g)) << std::hex << code;
  }
  hansetfont(saved);
}

}  // namespace
