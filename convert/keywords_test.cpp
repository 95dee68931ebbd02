// The keyword table, its index and both lookups.
#include "convert/keywords.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "convert/engine.h"

namespace {

class Keywords : public ::testing::Test {
 protected:
  // The tests read keywordindex directly as well as through lookupkeyword, so preparation has to
  // run before each test body.
  void SetUp() override { prepareconverter(); }
};

// The first byte alone decides, as in subindexof, so a mixed token such as "A인쇄" counts as
// English. The text must not be empty.
bool korean(std::string_view text) {
  return static_cast<unsigned char>(text[0]) >= 0x80;
}

// The walk includes the end row, whose group is 0. A word missing from the table also gives 0, the
// value that stands for no keyword.
std::uint16_t groupofword(std::string_view english) {
  for (const KeywordRow& row : keywordtable) {
    if (row.view() == english) return row.group;
  }
  return 0;
}

// The walk over one sub-index as the index is defined: entry by entry up to the closing
// 0xffff, a text comparison only where prefix and tail sum agree.
std::uint16_t walklookup(std::string token) {
  // A leading underscore ends the lookup before any lowering, which is why "_PRINT" is expected
  // back unchanged below.
  if (token[0] == '_') return 0;
  if (!korean(token)) {
    // The cast to unsigned char is needed because a Johab byte in a mixed token may be negative as
    // a char, which std::tolower does not accept.
    for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const auto* t = reinterpret_cast<const unsigned char*>(token.data());
  const KeywordSubindex& sub = keywordindex.sub[subindexof(t, token.size())];
  unsigned sum = 0;
  // For "print" the prefix is 112 + 256 * 114 = 29296 and the tail sum is 105 + 110 + 116 = 331. A
  // two-byte word such as "as" has tail sum 0.
  for (std::size_t i = 2; i < token.size(); ++i) sum += t[i];
  // A word has at most 14 tail bytes, so its sum is at most 14 * 255 = 3570 and no real entry can
  // be taken for the closing 0xffff.
  for (int e = 0; sub.tailsum[e] != INDEX_END; ++e) {
    // The text still has to be compared, since tails with the same bytes in another order have
    // equal sums.
    if (sub.tailsum[e] == (sum & 0xffff) && sub.prefix[e] == (t[0] | t[1] << 8) &&
        keywordtable[sub.row[e]].view() == token) {
      return keywordtable[sub.row[e]].group;
    }
  }
  return 0;
}

// Looks the token up in a buffer with the slack that lookups may read; `token` gets the
// lookup's lowered form.
std::uint16_t lookup(std::string& token) {
  std::vector<unsigned char> buffer(token.begin(), token.end());
  buffer.resize(token.size() + COPY_SLACK);
  const std::uint16_t group = lookupkeyword(buffer.data(), token.size());
  // Only the token's own bytes are copied back; the slack stays behind.
  token.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(token.size()));
  return group;
}

// Const strings choose this overload, so the lowering happens in a copy and the caller's text
// stays as it was.
std::uint16_t lookup(const std::string& token) {
  std::string copy = token;
  return lookup(copy);
}

TEST_F(Keywords, TableHasTheGroupsAndWordsOfTheDialect) {
  std::map<std::uint16_t, std::vector<std::string_view>> english, koreanwords;
  std::set<std::string_view> texts;
  int rows = 0;
  for (int r = 0; keywordtable[r].text[0] != 0; ++r, ++rows) {
    const KeywordRow& row = keywordtable[r];
    ASSERT_NE(row.group, 0);
    ASSERT_GE(row.view().size(), 2u);
    ASSERT_LE(row.view().size(), 16u);
    // The views point into keywordtable, which has static storage, so they stay valid as set keys.
    // With two equal texts a lookup would stop at the first row and never reach the second.
    EXPECT_TRUE(texts.insert(row.view()).second) << "two rows with one text";
    if (korean(row.view())) {
      koreanwords[row.group].push_back(row.view());
    } else {
      // Lookups lower an English token before comparing it, so a row holding a capital could never
      // be found.
      EXPECT_TRUE(row.text[0] >= 'a' && row.text[0] <= 'z') << row.text;
      for (char c : row.view()) EXPECT_FALSE(c >= 'A' && c <= 'Z') << row.text;
      english[row.group].push_back(row.view());
    }
  }
  EXPECT_EQ(rows, KEYWORD_ROWS);
  EXPECT_EQ(english.size(), 177u);
  for (const auto& [group, words] : english) EXPECT_EQ(words.size(), 1u) << words[0];

  std::set<std::string_view> withoutkorean;
  for (const auto& [group, words] : english) {
    if (koreanwords.count(group) == 0) withoutkorean.insert(words[0]);
  }
  // These 15 groups leave 162 with a Korean word. The second word of "as" makes 163 Korean rows,
  // and with the 177 English ones that gives the 340 rows.
  const std::set<std::string_view> expected = {"key",    "defint", "defstr", "defsng", "defdbl",
                                               "defseg", "deffn",  "run",    "list",   "error",
                                               "resume", "klen",   "kpos",   "xor",    "not"};
  EXPECT_EQ(withoutkorean, expected);
  // The order matters: the first word is the one written out when converting to Korean, while both
  // are recognised on input.
  const std::vector<std::string_view> as = {"번호"_johab, "을"_johab};
  EXPECT_EQ(koreanwords[groupofword("as")], as);
  for (const auto& [group, words] : koreanwords) {
    if (group != groupofword("as")) {
      EXPECT_EQ(words.size(), 1u);
    }
  }
}

TEST_F(Keywords, IndexHoldsEveryRowOnceInTableOrder) {
  struct Expected {
    Subindex sub;
    int rows;
  };
  // The counts add up to 340. Together with the rising row positions and the language and dollar
  // checks below, this proves that each row is indexed exactly once.
  const Expected expected[] = {
      {SUB_ENGLISH, 158}, {SUB_ENGLISH_DOLLAR, 19}, {SUB_KOREAN, 144}, {SUB_KOREAN_DOLLAR, 19}};
  for (const Expected& e : expected) {
    const KeywordSubindex& sub = keywordindex.sub[e.sub];
    // This must stop the test on a mismatch, because the loop and the closing-entry checks index
    // the arrays by the count.
    ASSERT_EQ(sub.count, e.rows) << e.sub;
    int previous = -1;
    for (int i = 0; i < sub.count; ++i) {
      const KeywordRow& row = keywordtable[sub.row[i]];
      const auto* t = reinterpret_cast<const unsigned char*>(row.text);
      EXPECT_GT(sub.row[i], previous);
      previous = sub.row[i];
      EXPECT_EQ(sub.prefix[i], t[0] + 256 * t[1]) << row.text;
      unsigned sum = 0;
      for (std::size_t k = 2; k < row.view().size(); ++k) sum += t[k];
      EXPECT_EQ(sub.tailsum[i], sum) << row.text;
      EXPECT_EQ(korean(row.view()), e.sub == SUB_KOREAN || e.sub == SUB_KOREAN_DOLLAR);
      EXPECT_EQ(row.view().back() == '$',
                e.sub == SUB_ENGLISH_DOLLAR || e.sub == SUB_KOREAN_DOLLAR);
    }
    EXPECT_EQ(sub.prefix[sub.count], 0xffff);
    EXPECT_EQ(sub.row[sub.count], 0xffff);
    EXPECT_EQ(sub.tailsum[sub.count], 0xffff);
  }
}

TEST_F(Keywords, EveryWordFindsItsOwnGroupAsThePlainWalkDoes) {
  for (int r = 0; keywordtable[r].text[0] != 0; ++r) {
    const std::string text(keywordtable[r].view());
    EXPECT_EQ(lookup(text), keywordtable[r].group) << text;
    EXPECT_EQ(walklookup(text), keywordtable[r].group) << text;
    // A word with one byte more or less, or one byte changed, is no keyword.
    for (const std::string& other :
         {text + "x", text + "\x88\x61", text.substr(0, text.size() - 1),
          std::string(1, static_cast<char>(text[0] ^ 1)) + text.substr(1)}) {
      // Cutting a two-byte word such as "as" leaves one byte, and lookupkeyword requires at least
      // two.
      if (other.size() < 2) continue;
      // The expected value comes from the walk and not from a fixed 0, as a changed word could
      // happen to be another keyword. Appending to or cutting a word that ends in a dollar sign
      // also moves it to another sub-index.
      EXPECT_EQ(lookup(other), walklookup(other)) << other;
    }
  }
}

TEST_F(Keywords, LookupMatchesWholeTokensIgnoringEnglishCase) {
  struct Case {
    std::string_view token;
    std::string_view group;  // English word of the group, empty for no keyword
    std::string_view after;  // the token after the lookup
  };
  const Case cases[] = {
      {"PRINT", "print", "print"},
      {"Print", "print", "print"},
      {"print", "print", "print"},
      {"printer", "", "printer"},
      {"PRINTER", "", "printer"},
      {"인쇄"_johab, "print", "인쇄"_johab},
      {"인쇄기"_johab, "lprint", "인쇄기"_johab},
      {"인쇄기계"_johab, "", "인쇄기계"_johab},
      {"CHR$", "chr$", "chr$"},
      {"chr", "", "chr"},
      {"글$"_johab, "chr$", "글$"_johab},
      {"_print", "", "_print"},
      {"_PRINT", "", "_PRINT"},
      {"난수초기화"_johab, "randomize", "난수초기화"_johab},
      {"난수"_johab, "rnd", "난수"_johab},
      {"문자열"_johab, "str", "문자열"_johab},
      {"번호"_johab, "as", "번호"_johab},
      {"을"_johab, "as", "을"_johab},
      {"로그10"_johab, "log", "로그10"_johab},
      {"A인쇄"_johab, "", "a인쇄"_johab},
      {"GetMaxCursorX", "getmaxcursorx", "getmaxcursorx"},
      {"GETMAXCURSORXY", "", "getmaxcursorxy"},
  };
  for (const Case& c : cases) {
    // The string is not const, so the overload that hands back the lowered form is chosen. That
    // form remains even after a miss: "PRINTER" comes back as "printer".
    std::string token(c.token);
    const std::uint16_t group = lookup(token);
    EXPECT_EQ(group, c.group.empty() ? 0 : groupofword(c.group)) << c.token;
    EXPECT_EQ(token, c.after) << c.token;
  }
}

TEST_F(Keywords, CounterpartIsTheGroupsFirstWordInTheTargetLanguage) {
  struct Case {
    std::string_view group;
    Direction dir;
    std::string_view word;
  };
  const Case cases[] = {
      {"as", KOREAN_TO_ENGLISH, "as"},
      {"as", ENGLISH_TO_KOREAN, "번호"_johab},
      {"end", KOREAN_TO_ENGLISH, "end"},
      {"end", ENGLISH_TO_KOREAN, "끝"_johab},
      {"xor", ENGLISH_TO_KOREAN, ""},
      {"key", ENGLISH_TO_KOREAN, ""},
      {"xor", KOREAN_TO_ENGLISH, "xor"},
      {"randomize", ENGLISH_TO_KOREAN, "난수초기화"_johab},
      {"rnd", ENGLISH_TO_KOREAN, "난수"_johab},
      {"str", ENGLISH_TO_KOREAN, "문자열"_johab},
      {"getmaxcursory", ENGLISH_TO_KOREAN, "최대수직커서좌표"_johab},
  };
  // The Korean word for "getmaxcursory" has eight two-byte characters, so it fills all 16 bytes
  // and its terminator takes the last one.
  char out[KEYWORD_TEXT_MAX + 1];
  for (const Case& c : cases) {
    const std::size_t n = findcounterpart(groupofword(c.group), out, c.dir);
    EXPECT_EQ(std::string_view(out, n), c.word) << c.group;
    EXPECT_EQ(out[n], 0);
  }
  EXPECT_EQ(findcounterpart(0, out, ENGLISH_TO_KOREAN), 0u);
}

TEST_F(Keywords, CounterpartOfEveryGroupIsFoundByWalkingTheTable) {
  // Group codes are the position in keywordgroups plus one, so they run from 1 to KEYWORD_GROUPS
  // inclusive.
  for (int g = 1; g <= KEYWORD_GROUPS; ++g) {
    for (Direction dir : {KOREAN_TO_ENGLISH, ENGLISH_TO_KOREAN}) {
      std::string_view first;
      // The walk stops at the first match, which in table order is the group's output word. If
      // nothing matches, the view stays empty and equals the zero-length result.
      for (int r = 0; keywordtable[r].text[0] != 0 && first.empty(); ++r) {
        const auto c = static_cast<unsigned char>(keywordtable[r].text[0]);
        const bool wanted = dir == KOREAN_TO_ENGLISH ? c >= 'a' && c <= 'z' : c >= 0x80;
        if (keywordtable[r].group == g && wanted) first = keywordtable[r].view();
      }
      char out[KEYWORD_TEXT_MAX + 1];
      EXPECT_EQ(std::string_view(out, findcounterpart(static_cast<std::uint16_t>(g), out, dir)),
                first);
    }
  }
}

}  // namespace
