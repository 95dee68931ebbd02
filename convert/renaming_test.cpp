// Renamed names on the real binary, judged by what the converted program does: small
// programs whose output changes when two of their names become one variable, or a name a
// keyword, run in PC-BASIC as an English original and as qmcnv's conversion of the Korean
// source (with --plain-names too, which must show the fault the renaming prevents).
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "convert/testsupport.h"

namespace {

using testsupport::runqmcnv;
using testsupport::TempDir;
using testsupport::writefile;

struct Program {
  const char* what;
  const char* korean;    // UTF-8, lines joined with CR LF
  const char* original;  // the same program in English words and names
  bool plaindiffers;     // --plain-names gives a program that does something else
};

const Program PROGRAMS[] = {
    {"two Korean names", "10 갑 = 1: 갚 = 2\n20 인쇄 갑; 갚", "10 A = 1: B = 2\n20 PRINT A; B",
     true},
    {"a Korean and an English name", "10 가 = 1: GA = 2\n20 인쇄 가; GA",
     "10 X = 1: GA = 2\n20 PRINT X; GA", true},
    {"a keyword", "10 신 = 3: 인쇄 신 + 1", "10 S = 3: PRINT S + 1", true},
    {"! is the name without a sign", "10 갑 = 1: 갚! = 2.5: 갑$ = \"S\": 갚% = 4\n20 인쇄 갑; 갚!; 갑$; 갚%",
     "10 A = 1: B! = 2.5: A$ = \"S\": B% = 4\n20 PRINT A; B!; A$; B%", true},
    {"a DEF statement", "10 DEFINT G: 갑 = 1: 갚% = 2\n20 인쇄 갑; 갚%",
     "10 DEFINT A-B: A = 1: B% = 2\n20 PRINT A; B%", true},
    {"a name on many lines and an English one after it",
     "10 갚 = 0\n20 반복 번 = 1 부터 3\n30 갚 = 갚 + 번\n40 다음 번\n50 GAP = 100\n60 인쇄 갚; GAP",
     "10 V = 0\n20 FOR I = 1 TO 3\n30 V = V + I\n40 NEXT I\n50 GAP = 100\n60 PRINT V; GAP", true},
    {"an array and a scalar", "10 배열 낙(2): 낙(1) = 5: 낚 = 7\n20 인쇄 낙(1); 낚",
     "10 DIM A(2): A(1) = 5: B = 7\n20 PRINT A(1); B", false},
};

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out + "\r\n";
}

// What PC-BASIC prints running the file, standard input a pipe (it waits on a terminal or
// /dev/null) and a time limit in case it waits all the same.
std::string runpcbasic(const std::string& file) {
  return testsupport::shell("echo | timeout 60 pcbasic -q -n '" + file + "' 2>/dev/null");
}

class Renaming : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LC_ALL", "C", 1);  // the messages in their own words
    if (testsupport::shell("command -v pcbasic").empty())
      GTEST_FAIL() << "pcbasic is not installed (tools/scripts/install-deps.sh installs it)";
  }
  TempDir dir;
};

TEST_F(Renaming, ConvertedProgramsDoWhatTheirOriginalsDo) {
  struct Files {
    std::string original, renamed, plain;
  };
  std::vector<Files> files;
  for (std::size_t i = 0; i < std::size(PROGRAMS); ++i) {
    const Program& p = PROGRAMS[i];
    const std::string base = dir.file("p" + std::to_string(i));
    writefile(base + "-ko.bas", crlf(p.korean));
    writefile(base + "-en.bas", crlf(p.original));
    const auto renamed = runqmcnv({"-q", base + "-ko.bas", base + "-renamed.bas"}, dir.path());
    ASSERT_EQ(renamed.status, 0) << p.what << renamed.err;
    const auto plain =
        runqmcnv({"-q", "--plain-names", base + "-ko.bas", base + "-plain.bas"}, dir.path());
    ASSERT_EQ(plain.status, 0) << p.what << plain.err;
    EXPECT_NE(plain.err.find("warning"), std::string::npos) << p.what << plain.err;
    files.push_back({base + "-en.bas", base + "-renamed.bas", base + "-plain.bas"});
  }
  // PC-BASIC takes a second to start: all runs at once.
  std::vector<std::future<std::string>> runs;
  for (const Files& f : files) {
    for (const std::string* file : {&f.original, &f.renamed, &f.plain})
      runs.push_back(std::async(std::launch::async, runpcbasic, *file));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Program& p = PROGRAMS[i];
    const std::string original = runs[3 * i].get();
    const std::string renamed = runs[3 * i + 1].get();
    const std::string plain = runs[3 * i + 2].get();
    EXPECT_FALSE(original.empty()) << p.what;
    EXPECT_EQ(original.find("error"), std::string::npos) << p.what << ": " << original;
    EXPECT_EQ(renamed, original) << p.what << "\n" << testsupport::readfile(files[i].renamed);
    if (p.plaindiffers) {
      EXPECT_NE(plain, original) << p.what << ": the program shows no clash";
    }
  }
}

TEST_F(Renaming, ReportListsEachRenamedNameOnce) {
  writefile(dir.file("a.bas"), crlf(PROGRAMS[0].korean));
  struct Run {
    std::vector<std::string> options;
    const char* report;  // expected in the messages, or nullptr for no rename line
  };
  const Run runs[] = {
      {{}, "\tNumber of Renamed Name(s)          :               1\n"
           "\t  갚: Gap -> Gap2, first used in line 1, column 11\n"},
      {{"-v"}, "\t  갚: Gap -> Gap2, first used in line 1, column 11\n"},
      {{"-q"}, nullptr},
      {{"-c"}, nullptr},
      {{"--plain-names"}, nullptr},
  };
  for (const Run& r : runs) {
    std::vector<std::string> args = r.options;
    args.push_back("a.bas");
    const auto run = runqmcnv(args, dir.path());
    EXPECT_EQ(run.status, 0);
    if (r.report != nullptr) {
      EXPECT_NE(run.err.find(r.report), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err.find("Renamed"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("Gap2"), std::string::npos) << run.err;
    }
  }
  const auto plain = runqmcnv({"-q", "--plain-names", "a.bas"}, dir.path());
  EXPECT_EQ(plain.out, "10 Gap = 1: Gap = 2\r\n20 print Gap; Gap\r\n");
  EXPECT_EQ(plain.err,
            "qmcnv: warning: a.bas, line 1, column 11: 갚 is written Gap, as 갑 (line 1, column 4) "
            "is: one variable in BASIC\n");
}

}  // namespace
