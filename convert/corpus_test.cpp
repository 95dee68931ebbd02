// Round trip over public BASIC listings: English -> Korean (-e) -> English must give back
// each listing with its keywords in lower case and "?" written as print, or stop with the
// conversion error that the listing holds. The prediction comes from a small reference
// tokenizer of its own, written for plain ASCII listings.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "convert/keywords.h"
#include "convert/testsupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::convert;
using testsupport::Options;

const std::string CORPUS = std::string(QM_SOURCE_DIR) + "/tests/corpus/basic-games";

struct Prediction {
  int result = CONVERTED;
  std::string text;  // English listing after the round trip; after an error, what was
                     // written before the faulty literal and the blanks in front of it
  int commands = 0;  // keyword tokens, "?" and comment markers
  int variables = 0;
};

const std::set<std::string>& englishwords() {
  static const std::set<std::string> words = [] {
    std::set<std::string> w;
    for (const KeywordRow& row : keywordtable) {
      if (row.text[0] != 0 && static_cast<unsigned char>(row.text[0]) < 0x80) w.insert(row.text);
    }
    return w;
  }();
  return words;
}

bool namebyte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_$#!%", c) != nullptr;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool haslinenumbertwice(const std::string& text) {
  std::set<std::string> seen;
  std::size_t line = 0;
  while (line < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t", line);
    if (start == std::string::npos) break;
    const std::size_t end = text.find_first_not_of("0123456789", start);
    const std::string number = text.substr(start, end - start);
    if (!number.empty() && !seen.insert(number).second) return true;
    const std::size_t cr = text.find('\r', start);
    if (cr == std::string::npos) break;
    line = cr + 2;
  }
  return false;
}

Prediction predict(const std::string& text) {
  Prediction p;
  if (haslinenumbertwice(text)) {
    p.result = DUPLICATE_LINE_NUMBER;
    return p;
  }
  bool afterword = false;                        // the predicted text ends in a name or keyword
  std::size_t beforeblanks = std::string::npos;  // its length before the blanks it ends in
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const std::size_t length = p.text.size();
    if (c == ' ' || c == '\t') {
      const std::size_t end = text.find_first_not_of(" \t", i);
      beforeblanks = length;
      p.text += text.substr(i, end - i);
      i = end == std::string::npos ? text.size() : end;
      afterword = false;
    } else if (c == '\'') {
      const std::size_t lf = text.find('\n', i);
      const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
      p.text += text.substr(i, end - i);
      i = end;
      ++p.commands;
      afterword = false;
    } else if (c == '"') {
      const std::size_t close = text.find_first_of("\"\r", i + 1);
      const std::size_t length = (close == std::string::npos ? text.size() : close) - (i + 1);
      if (length >= 512)
        p.result = STRING_TOO_LONG;
      else if (close == std::string::npos)
        p.result = STRING_OPEN_AT_END;
      else if (text[close] == '\r')
        p.result = STRING_OPEN_AT_CR;
      if (p.result != CONVERTED) {
        if (beforeblanks != std::string::npos) p.text.resize(beforeblanks);
        return p;
      }
      p.text += text.substr(i, close + 1 - i);
      i = close + 1;
      afterword = false;
    } else if (c == '?') {
      ++p.commands;
      ++i;
      if (afterword) p.text += ' ';
      p.text += "print";
      afterword = true;
      if (i < text.size() && namebyte(text[i])) {
        p.text += ' ';
        afterword = false;
      }
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const std::size_t end = text.find_first_not_of("0123456789.", i);
      p.text += text.substr(i, end - i);
      i = end == std::string::npos ? text.size() : end;
      afterword = false;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = i;
      while (end < text.size() && namebyte(text[end])) ++end;
      const std::string name = text.substr(i, end - i);
      i = end;
      const char last = name.back();
      const bool maybekeyword = name.size() > 1 && name[0] != '_' && last != '#' && last != '!' &&
                                last != '%' && !(name.size() == 2 && last == '$');
      if (maybekeyword && englishwords().count(lower(name)) > 0) {
        ++p.commands;
        p.text += lower(name);
        if (lower(name) == "rem") {
          const std::size_t lf = text.find('\n', i);
          const std::size_t stop = lf == std::string::npos ? text.size() : lf + 1;
          p.text += text.substr(i, stop - i);
          i = stop;
          afterword = false;
          continue;
        }
      } else {
        ++p.variables;
        p.text += name;
      }
      afterword = true;
    } else if ((c == '\r' || c == '\n') && i + 1 < text.size() &&
               (text[i + 1] == '\n' || text[i + 1] == ':')) {
      p.text += text.substr(i, 2);
      i += 2;
      afterword = false;
    } else {
      p.text += c;
      ++i;
      afterword = false;
    }
    if (c != ' ' && c != '\t') beforeblanks = std::string::npos;
  }
  return p;
}

// Converts to Korean and back and compares with the prediction; returns the result.
int roundtrip(const std::string& text) {
  const Prediction expected = predict(text);
  const auto korean = convert(text, {ENGLISH_TO_KOREAN, false, false});
  EXPECT_EQ(korean.result, expected.result);
  // What was written before an error, converted back, reads as predicted too.
  const auto english = convert(korean.output);
  EXPECT_EQ(english.result, CONVERTED);
  EXPECT_EQ(english.output, expected.text);
  if (expected.result == CONVERTED) {
    EXPECT_NE(korean.output, text);
    EXPECT_EQ(korean.commands, expected.commands);
    EXPECT_EQ(korean.variables, expected.variables);
    EXPECT_EQ(english.commands, expected.commands);
    EXPECT_EQ(english.variables, expected.variables);
  }
  return korean.result;
}

std::vector<std::string> readlistings() {
  std::vector<std::string> texts;
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(CORPUS, error)) {
    if (entry.path().extension() == ".bas") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) texts.push_back(testsupport::readfile(f.string()));
  return texts;
}

TEST(Corpus, EnglishToKoreanAndBackGivesTheListingWithLowerCaseKeywords) {
  const std::vector<std::string> texts = readlistings();
  ASSERT_GE(texts.size(), 100u) << "the listings are expected in " << CORPUS;
  for (std::size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE("listing " + std::to_string(n + 1));
    const std::string& text = texts[n];
    ASSERT_TRUE(
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80 && c != 0; }));
    EXPECT_EQ(roundtrip(text), CONVERTED);
  }
}

// The same round trip in UTF-8: -e -u makes UTF-8 Korean of each ASCII listing, which is
// then taken for UTF-8 by itself and comes back as predicted. The Korean is what Python's
// codec makes of the Johab conversion.
TEST(Corpus, EnglishToKoreanInUtf8AndBackGivesTheListingAsPredicted) {
  const std::vector<std::string> texts = readlistings();
  ASSERT_GE(texts.size(), 100u);
  for (std::size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE("listing " + std::to_string(n + 1));
    const Prediction expected = predict(texts[n]);
    const auto korean =
        testsupport::convertinput(texts[n], {ENGLISH_TO_KOREAN, false, false}, ENCODING_UTF8);
    ASSERT_EQ(korean.conversion.result, expected.result);
    const auto english = testsupport::convertinput(korean.conversion.output);
    EXPECT_TRUE(english.utf8);
    EXPECT_EQ(english.conversion.result, CONVERTED);
    EXPECT_EQ(english.conversion.output, expected.text);
    EXPECT_EQ(english.conversion.commands, expected.commands);
    EXPECT_EQ(english.conversion.variables, expected.variables);
    if (n < 4) {
      const auto johabkorean = convert(texts[n], {ENGLISH_TO_KOREAN, false, false});
      EXPECT_EQ(korean.conversion.output, testsupport::pythondecode(johabkorean.output));
    }
  }
}

// Listings broken the way typed-in programs break: a closing quote lost in the middle of
// the listing, or the file cut short inside a literal.
TEST(Corpus, BrokenListingsStopWithTheirConversionError) {
  int atcr = 0, atend = 0;
  for (const std::string& text : readlistings()) {
    const std::size_t middle = text.find("\"\r\n", text.size() / 2);
    if (middle == std::string::npos) continue;
    std::string lostquote = text;
    lostquote.erase(middle, 1);
    atcr += roundtrip(lostquote) == STRING_OPEN_AT_CR;
    const std::size_t open = text.rfind('"', middle - 1);
    atend += roundtrip(text.substr(0, open + 1)) == STRING_OPEN_AT_END;
  }
  EXPECT_GT(atcr, 50);
  EXPECT_GT(atend, 50);
}

}  // namespace
