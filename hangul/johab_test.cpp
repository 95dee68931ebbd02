#include "hangul/johab.h"

#include <gtest/gtest.h>

#include <set>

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

}  // namespace
