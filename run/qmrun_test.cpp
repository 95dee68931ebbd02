// qmrun as a user meets it: words refused before anything runs, an error shown with the
// Korean line, Korean input and output under UTF-8 and EUC-KR locales, no PC-BASIC, and no
// private folder left behind.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>

#include "convert/keywordgroups.h"
#include "johab/cp949.h"
#include "johab/transcode.h"
#include "run/enginewords.h"
#include "run/runsupport.h"

namespace {

using namespace runsupport;

const std::string LOCPATH = std::string(QM_BINARY_DIR) + "/run/testlocales";

void makelocales() {
  static const bool made = [] {
    const std::string command = std::string(QM_SOURCE_DIR) + "/i18n/testing/make-locales.sh " +
                                LOCPATH + " ko_KR.UTF-8 ko_KR.EUC-KR";
    return std::system(command.c_str()) == 0;
  }();
  ASSERT_TRUE(made) << "localedef failed";
}

TEST(Refusal, EveryMissingWordIsListedWithItsPlaceAndNothingRuns) {
  // One line a word, in Korean where the group has a Korean word, after a PRINT that would
  // show that the program ran.
  std::string program = "10 인쇄 \"ran\"\n";
  std::vector<std::string> expected;
  int line = 2;
  for (int g = 0; g < KEYWORD_GROUPS; ++g) {
    if (enginewords[g].form != EngineForm::missing) continue;
    const std::string word =
        keywordgroups[g].korean[0] ? keywordgroups[g].korean[0] : keywordgroups[g].english;
    const std::string number = std::to_string(line * 10);
    program += number + " 인쇄 1: " + word + "\n";
    expected.push_back("%s, line " + std::to_string(line) + ", column " +
                       std::to_string(number.size() + 8) + ": " + word + ": " +
                       keywordgroups[g].english + " (" + enginewords[g].definition +
                       ") is not available in PC-BASIC\n");
    ++line;
  }
  Scratch scratch;
  const std::string file = scratch.file("p.bas", program);
  for (const bool check : {true, false}) {
    std::vector<std::string> args = {file};
    if (check) args.insert(args.begin(), "--check");
    const RunResult run = runqmrun(args, "", {"LC_ALL=C.UTF-8"});
    std::string all;
    for (const std::string& e : expected) all += file + e.substr(2);
    EXPECT_EQ(check ? run.out : run.err, all);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("ran"), std::string::npos);
  }
  EXPECT_EQ(expected.size(), 50u);
}

TEST(Errors, AnErrorStopsWithItsKoreanLineAndStatus2) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  Scratch scratch;
  const std::string file = scratch.file(
      "e.bas",
      "10 인쇄 \"하나\"\n20 점수 = 1\n30 만약 점수 > 0 그러면 인쇄 \"둘\" 3 +\n40 인쇄 \"셋\"\n");
  const RunResult run = runqmrun({file}, "", {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("하나"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("셋"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("Missing operand in line 30\n  30 만약 점수 > 0 그러면 인쇄 \"둘\" 3 +\n"),
            std::string::npos)
      << run.err;
}

TEST(Errors, AHandledErrorThatGoesOnToTheEndIsAnEnd) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  Scratch scratch;
  // The program prints an error-like line itself, after an error it handled.
  const std::string file = scratch.file(
      "h.bas",
      "10 ON ERROR GOTO 100\n20 ERROR 5\n30 PRINT \"Illegal function call in 20\"\n40 END\n"
      "100 RESUME 30\n");
  const RunResult run = runqmrun({file}, "");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const RunResult stop = runqmrun({scratch.file("s.bas", "10 PRINT 1\n20 STOP\n30 PRINT 2\n")}, "");
  EXPECT_EQ(stop.status, 0) << stop.out << stop.err;
}

TEST(Locales, KoreanInputAndOutputInTheLocalesCode) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  makelocales();
  const std::string example = std::string(QM_SOURCE_DIR) + "/examples/grades.bas";
  for (const std::string locale : {"ko_KR.UTF-8", "ko_KR.EUC-KR"}) {
    const bool euckr = locale == "ko_KR.EUC-KR";
    auto local = [euckr](const std::string& text) {
      std::string johabtext, out;
      johab::fromutf8(text, johabtext);
      if (!euckr) return text;
      johab::tocp949(johabtext, out);
      return out;
    };
    const RunResult run =
        runqmrun({example}, local("박민수\n"), {"LC_ALL=" + locale, "LOCPATH=" + LOCPATH});
    EXPECT_EQ(run.status, 0) << locale << run.err;
    EXPECT_NE(run.out.find(local("박민수의 점수는 78 점")), std::string::npos) << locale << run.out;
    EXPECT_NE(run.out.find(local("일등은 정하늘입니다.")), std::string::npos) << locale;
  }
}

TEST(Locales, HelpAndMessagesInKoreanUnderAKoreanLocale) {
  makelocales();
  const std::string catalogue = "QM_LOCALEDIR=" + std::string(QM_BINARY_DIR) + "/locale";
  const std::vector<std::string> korean = {"LC_ALL=ko_KR.UTF-8", "LOCPATH=" + LOCPATH, catalogue};
  const RunResult help = runqmrun({"--help"}, "", korean);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("사용법: qmrun [옵션]... 프로그램\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("130: Ctrl-C"), std::string::npos) << help.out;
  // The same text in the locale's own code under EUC-KR.
  const RunResult euckr = runqmrun(
      {"--help"}, "", {"LC_ALL=ko_KR.EUC-KR", "LOCPATH=" + LOCPATH, catalogue});
  std::string johabhelp, cp949help;
  johab::fromutf8(help.out, johabhelp);
  johab::tocp949(johabhelp, cp949help);
  EXPECT_EQ(euckr.out, cp949help);

  Scratch scratch;
  const std::string file = scratch.file("g.bas", "10 입체막대 1, 2, 3, 4, 5, 6\n");
  const RunResult refused = runqmrun({file}, "", korean);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, file + ", 줄 1, 칸 4: 입체막대: bar3d(그래픽)은(는) PC-BASIC에 없습니다\n");
  const RunResult usage = runqmrun({}, "", korean);
  EXPECT_EQ(usage.err,
            "qmrun: 프로그램(PROGRAM)이 주어지지 않았습니다\n"
            "자세한 정보는 'qmrun --help'를 입력하십시오.\n");
  std::vector<std::string> nopcbasic = korean;
  nopcbasic.push_back("PATH=" + scratch.path);
  const RunResult missing = runqmrun({scratch.file("a.bas", "10 PRINT 1\n")}, "", nopcbasic);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "qmrun: PC-BASIC이 설치되어 있지 않습니다. 다음으로 설치하십시오: sudo apt install "
            "python3-pcbasic\n");
}

TEST(Stay, ThePromptStaysForCommandsUntilSystem) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  Scratch scratch;
  // At the prompt the words are PC-BASIC's own, and names their English form.
  const RunResult run = runqmrun({"--stay", scratch.file("a.bas", "10 답 = 6 * 7\n")},
                                 "PRINT Dap\r\nSYSTEM\r\n", {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n 42 \r\n"), std::string::npos) << run.out;
}

bool emptyfolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return false;
  int entries = 0;
  while (::readdir(dir) != nullptr) ++entries;
  ::closedir(dir);
  return entries == 2;
}

TEST(Folder, NothingIsLeftAfterAnEndAnErrorOrASignal) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  Scratch scratch, tmp;
  const std::string tmpdir = "TMPDIR=" + tmp.path;
  runqmrun({scratch.file("a.bas", "10 PRINT 1\n")}, "", {tmpdir});
  runqmrun({scratch.file("b.bas", "10 PRINT 1 +\n")}, "", {tmpdir});
  // An endless program, cut: the test's runner ends qmrun with SIGTERM.
  const RunResult cut =
      runqmrun({scratch.file("c.bas", "10 PRINT 1;\n20 GOTO 10\n")}, "", {tmpdir}, {4096, 20});
  EXPECT_TRUE(cut.cut);
  ::usleep(500000);
  EXPECT_TRUE(emptyfolder(tmp.path));
}

TEST(Engine, WithoutPcBasicQmrunSaysHowToInstallIt) {
  Scratch scratch;
  const RunResult run =
      runqmrun({scratch.file("a.bas", "10 PRINT 1\n")}, "", {"PATH=" + scratch.path});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("apt install python3-pcbasic"), std::string::npos) << run.err;
}

}  // namespace
