// The keyword table's Korean words checked against an independent Johab codec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/keywords.h"
#include "convert/testsupport.h"

namespace {

using testsupport::pythonjohab;
using testsupport::tohex;

TEST(Johab, KeywordTableWordsMatchPythonsCodec) {
  std::vector<std::string> words;
  std::vector<std::string> stored;
  for (int g = 0; g < KEYWORD_GROUPS; ++g) {
    // k advances only on the group's Korean rows, so those rows must stand in the same order as
    // the words in keywordgroups[g].korean. Groups are numbered from 1 in the rows and from 0 in
    // that array.
    int k = 0;
    for (const KeywordRow& row : keywordtable) {
      if (row.group != g + 1 || static_cast<unsigned char>(row.text[0]) < 0x80) continue;
      ASSERT_NE(keywordgroups[g].korean[k], nullptr);
      words.push_back(keywordgroups[g].korean[k++]);
      stored.push_back(tohex(row.view()));
    }
  }
  // The fixed count keeps the test from passing when the loops above select too few rows; it
  // changes with the table.
  ASSERT_EQ(words.size(), 163u);
  const std::vector<std::string> expected = pythonjohab(words);
  ASSERT_EQ(expected.size(), words.size()) << "python3 with its johab codec is needed";
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(stored[i], expected[i]) << words[i];
}

}  // namespace
