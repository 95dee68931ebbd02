// Decomposed Hangul composed to syllables, everything else left alone.
#include "pc/dos/composejamo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ComposeJamo, ComposesConjoiningJamoToSyllablesAndLeavesTheRestAlone) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"\u1100\u1166\u110b\u1175\u11b7", "게임"},  // leading, vowel (, trailing)
      {"\u1112\u1161\u11ab", "한"},                // the last leading consonant ㅎ
      {"\u1100\u1161\u11c2", "갛"},                // the last trailing consonant
      {"\u1110\u1175\u11a8", "틱"},                // the first trailing consonant
      {"\u1100\u1175\u11a7", "기\u11a7"},          // U+11A7 is no trailing consonant
      {"가\u11a8", "각"},                          // a composed open syllable takes one
      {"각\u11a8", "각\u11a8"},                    // a closed one does not
      {"\u1100\u1100\u1161", "\u1100가"},
      {"\u1161\u11a8", "\u1161\u11a8"},                // a vowel alone
      {"\u1113\u1161", "\u1113\u1161"},                // an old leading consonant
      {"\u1100\u1176", "\u1100\u1176"},                // an old vowel
      {"e\u0301 A\\B", "e\u0301 A\\B"},                // other decompositions stay
      {"\xff\u1100\u1161\xe1\x84", "\xff가\xe1\x84"},  // bytes of no UTF-8 stay
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(composejamo(c.in), c.out) << c.out;
}

}  // namespace
