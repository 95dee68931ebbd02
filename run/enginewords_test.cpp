// The engine-word table against PC-BASIC itself: the words said to be PC-BASIC's are its
// words, and every shim and respelled word gives the dialect's value, with its domain errors.
#include "run/enginewords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

#include "convert/keywords.h"
#include "run/runsupport.h"

namespace {

using namespace runsupport;

// PC-BASIC's keywords, as its tokenizer lists them.
std::set<std::string> pcbasicwords() {
  std::set<std::string> words;
  FILE* pipe = ::popen(
      "python3 -c \"import sys; sys.path.insert(0, '/usr/lib/python3/dist-packages'); "
      "import pcbasic.basic.base.tokens as t; "
      "print('\\n'.join(v.decode() for k, v in vars(t).items() "
      "if k.startswith('KW_') and isinstance(v, bytes)))\" 2>/dev/null",
      "r");
  if (pipe == nullptr) return words;
  char line[64];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string word(line);
    while (!word.empty() && (word.back() == '\n' || word.back() == '(')) word.pop_back();
    words.insert(word);
  }
  ::pclose(pipe);
  return words;
}

std::string upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

TEST(EngineWords, WordsKeptOrRespelledArePcBasicWords) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  const std::set<std::string> words = pcbasicwords();
  ASSERT_GT(words.size(), 150u);
  // Read inside statements, with no token of their own (OPEN ... AS, FOR OUTPUT, DEF SEG),
  // or, as the English original, names: PC-BASIC reads them as the original is read.
  const std::set<std::string> untokenized = {"AS", "APPEND", "OUTPUT", "SEG", "STR", "SNG", "DBL"};
  for (const EngineWord& row : enginewords) {
    if (row.form == EngineForm::missing || row.form == EngineForm::shim) continue;
    std::istringstream spelled(row.form == EngineForm::same ? row.english : row.engine);
    for (std::string word; spelled >> word;) {
      word = upper(word);
      // ENVIRON$ and INPUT$ are ENVIRON and INPUT with the sign.
      const std::string stem = word.back() == '$' ? word.substr(0, word.size() - 1) : word;
      EXPECT_TRUE(words.count(word) || words.count(stem) || untokenized.count(word))
          << row.english << " -> " << word;
    }
  }
  // And the words refused are none of PC-BASIC's, so none is refused that it would run.
  for (const EngineWord& row : enginewords) {
    if (row.form == EngineForm::missing) {
      EXPECT_FALSE(words.count(upper(row.english))) << row.english;
    }
  }
}

struct Value {
  const char* english;
  double argument;
  std::function<double(double)> defined;  // the dialect's meaning
};

const Value VALUES[] = {
    {"log", 1000, [](double x) { return std::log10(x); }},
    {"log", 2, [](double x) { return std::log10(x); }},
    {"log", 0.001, [](double x) { return std::log10(x); }},
    {"ln", 10, [](double x) { return std::log(x); }},
    {"atan", 1, [](double x) { return std::atan(x); }},
    {"atan", -3, [](double x) { return std::atan(x); }},
    {"asin", 0.5, [](double x) { return std::asin(x); }},
    {"asin", 1, [](double x) { return std::asin(x); }},
    {"asin", -1, [](double x) { return std::asin(x); }},
    {"acos", 0.5, [](double x) { return std::acos(x); }},
    {"acos", 1, [](double x) { return std::acos(x); }},
    {"acos", -1, [](double x) { return std::acos(x); }},
    {"sinh", 1, [](double x) { return std::sinh(x); }},
    {"sinh", -2.5, [](double x) { return std::sinh(x); }},
    {"cosh", 1, [](double x) { return std::cosh(x); }},
    {"cosh", -3, [](double x) { return std::cosh(x); }},
    {"tanh", 0.5, [](double x) { return std::tanh(x); }},
    {"tanh", -1, [](double x) { return std::tanh(x); }},
    {"tanh", 100, [](double x) { return std::tanh(x); }},
    {"tanh", -1000, [](double x) { return std::tanh(x); }},
};

std::string koreanword(const char* english) {
  for (const KeywordGroupWords& g : keywordgroups) {
    if (std::string_view(g.english) == english) return g.korean[0];
  }
  return english;
}

TEST(EngineWords, MappedWordsGiveTheDialectsValues) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  // One program for all: the Korean words, under DEFINT (which must not reach the shims).
  std::string program = "5 DEFINT A-Z\n";
  int line = 10;
  for (const Value& v : VALUES) {
    char text[128];
    std::snprintf(text, sizeof text, "%d 인쇄 %s(%.17g)\n", line, koreanword(v.english).c_str(),
                  v.argument);
    program += text;
    line += 10;
  }
  Scratch scratch;
  const RunResult run = runqmrun({scratch.file("values.bas", program)}, "");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::istringstream printed(run.out);
  for (const Value& v : VALUES) {
    double got = 0;
    ASSERT_TRUE(printed >> got) << v.english << " " << v.argument << "\n" << run.out;
    const double expected = static_cast<float>(v.defined(v.argument));
    EXPECT_NEAR(got, expected, std::abs(expected) * 1e-6 + 1e-7)
        << v.english << "(" << v.argument << ")";
  }
}

TEST(EngineWords, ArgumentsOutsideTheDomainStopTheProgram) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  for (const char* call :
       {"아크사인(1.5)", "아크코사인(-1.01)", "로그10(0)", "로그10(-2)", "로그(0)"}) {
    Scratch scratch;
    const RunResult run =
        runqmrun({scratch.file("domain.bas", std::string("10 인쇄 ") + call + "\n")}, "");
    EXPECT_EQ(run.status, 2) << call << run.out;
    EXPECT_NE(run.err.find("Illegal function call"), std::string::npos) << call << run.err;
  }
}

}  // namespace
