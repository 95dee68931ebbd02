// Where the real qmcnv reads and writes, and in which code: a filter when no InFile is given
// and standard input is no terminal, -t/--to for the output's code, the terminal rule looking
// at the output only, appending through /dev/stdout, and the messages' language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/qmcnv.h"
#include "convert/testsupport.h"
#include "johab/cp949.h"
#include "johab/literal.h"

namespace {

using testsupport::onterminal;
using testsupport::Outcome;
using testsupport::QMCNV;
using testsupport::readfile;
using testsupport::runqmcnv;
using testsupport::shell;
using testsupport::TempDir;
using testsupport::writefile;

const std::string banner(BANNER);
const std::string usage(USAGE);

std::string cp949(std::string_view johabtext) {
  std::string out;
  EXPECT_TRUE(johab::tocp949(johabtext, out));
  return out;
}

std::string utf8(std::string_view johabtext) {
  std::string out;
  EXPECT_TRUE(johab::toutf8(johabtext, out));
  return out;
}

const std::string SOURCE = "10 ? \"가\"\r\n"_johab.c_str();
const std::string CONVERTED = "10 print \"가\"\r\n"_johab.c_str();
const std::string REPORT_TAIL =
    "\tNumber of Command(s)               :               1\n"
    "\tNumber of Variable(s)              :               0\n"
    "\tNumber of Token(s)                 :               4\n\n\n\tConversion Completed.\n";

// A shell command in `dir`; what it printed on standard output and error, and its status.
std::string inshell(const TempDir& dir, const std::string& command, int* status) {
  return shell("cd '" + dir.path() + "' && { " + command + "; } 2>&1", status);
}

TEST(Filter, WithoutInFileStandardInputThatIsNoTerminalIsConverted) {
  TempDir dir;
  writefile(dir.file("a.bas"), SOURCE);
  writefile(dir.file("u.bas"), utf8(SOURCE));
  const std::string q = "'" + QMCNV + "'";
  struct Case {
    std::string command;
    std::string output;  // standard output and error
    std::string file;    // what y.bas holds afterwards ("-": no y.bas)
  };
  const Case cases[] = {
      {"cat a.bas | " + q + " > y.bas",
       banner + "\n\n\t\t\tConversion Report\n\t\t\t-----------------\n\n"
                "\tSource File                        :            CON:\n"
                "\tTarget File                        :            CON:\n" +
           REPORT_TAIL,
       CONVERTED},
      {q + " -q < u.bas > y.bas", "", utf8(CONVERTED)},
      {q + " -e -q < /dev/null > y.bas", "", ""},
      {"cat a.bas | " + q + " -q -- > y.bas", "", CONVERTED},
      {"cat a.bas | " + q + " -qi", "No InFile given.\n\n" + usage, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ::unlink(dir.file("y.bas").c_str());
    int status = -1;
    const std::string output = inshell(dir, c.command, &status);
    EXPECT_EQ(status, c.file == "-" ? 255 : 0);
    EXPECT_EQ(output, c.output);
    if (c.file != "-") {
      EXPECT_EQ(readfile(dir.file("y.bas")), c.file);
    }
  }
  // On a terminal the same command lines give the usage.
  const Outcome alone = runqmcnv({}, dir.path());
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(alone.err, banner + usage);
  const Outcome quiet = runqmcnv({"-q"}, dir.path());
  EXPECT_EQ(quiet.status, 255);
  EXPECT_EQ(quiet.err, "No InFile given.\n\n" + usage);
}

// -t CODE and --to=CODE choose the output's code from any source code; the names as iconv
// and the locales spell them are taken.
TEST(OutputCode, ToChoosesTheCodeOfTheOutput) {
  TempDir dir;
  writefile(dir.file("j.bas"), SOURCE);
  writefile(dir.file("u.bas"), utf8(SOURCE));
  writefile(dir.file("w.bas"), cp949(SOURCE));
  struct Case {
    std::vector<std::string> options;
    std::string output;
  };
  const Case cases[] = {
      {{"-t", "utf8"}, utf8(CONVERTED)},
      {{"-tUTF-8"}, utf8(CONVERTED)},
      {{"--to=cp949"}, cp949(CONVERTED)},
      {{"--to", "EUC-KR"}, cp949(CONVERTED)},
      {{"-T", "johab"}, CONVERTED},
      {{"-t", "cp949", "--to=johab"}, CONVERTED},
  };
  for (const Case& c : cases) {
    for (const char* source : {"j.bas", "u.bas", "w.bas"}) {
      SCOPED_TRACE(c.options[0] + " " + source);
      std::vector<std::string> args = c.options;
      args.insert(args.end(), {"-q", source});
      const Outcome r = runqmcnv(args, dir.path());
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, c.output);
      // To a file as well, which otherwise keeps the source's code.
      args.push_back("out.bas");
      EXPECT_EQ(runqmcnv(args, dir.path()).status, 0);
      EXPECT_EQ(readfile(dir.file("out.bas")), c.output);
    }
  }
  // English keywords of an ASCII source in UTF-8: the Korean is readable in any editor.
  writefile(dir.file("eng.bas"), "10 PRINT A\r\n");
  EXPECT_EQ(runqmcnv({"-qe", "-t", "utf8", "eng.bas"}, dir.path()).out, "10 인쇄 A\r\n");
  // The choice stands on a terminal too.
  EXPECT_EQ(onterminal(dir.path(), "C.UTF-8", {"-q", "--to=johab", "u.bas"}), CONVERTED);
}

TEST(OutputCode, ToRefusesWhatItCannotTake) {
  TempDir dir;
  writefile(dir.file("a.bas"), "10 PRINT A\r\n");
  writefile(dir.file("bad.bas"), "10 ? \"\x84\x41\"\r\n");
  const std::string tryhelp = "Try 'qmcnv --help' for more information.\n";
  const std::string codes = ": johab, utf8 or cp949\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"-t", "latin1", "a.bas"}, "qmcnv: unknown code \"latin1\" for -t" + codes + tryhelp},
      {{"--to=", "a.bas"}, "qmcnv: unknown code \"\" for --to" + codes + tryhelp},
      {{"a.bas", "--to", "EBCDIC"}, "qmcnv: unknown code \"EBCDIC\" for --to" + codes + tryhelp},
      {{"-qt", "x", "a.bas"}, "qmcnv: unknown code \"x\" for -t" + codes + tryhelp},
      {{"-tx", "a.bas"}, "qmcnv: unknown code \"x\" for -t" + codes + tryhelp},
      {{"a.bas", "-t"}, "qmcnv: the option -t needs a code" + codes + tryhelp},
      {{"a.bas", "--to"}, "qmcnv: the option --to needs a code" + codes + tryhelp},
      {{"-qj", "-t", "utf8", "bad.bas"},
       "File conversion error: bad.bas: line 1, column 7: Johab code 8441 stands for no "
       "character\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome r = runqmcnv(c.args, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// The terminal rule asks whether the output is a terminal: a file written from an interactive
// shell keeps the source's code, and a terminal's code holds no byte-order mark unless it is
// UTF-8.
TEST(OutputCode, OnlyAnOutputThatIsATerminalGetsTheTerminalsCode) {
  const bool locales = testsupport::maketestlocales();
  TempDir dir;
  writefile(dir.file("j.bas"), SOURCE);
  writefile(dir.file("bom.bas"), "\xef\xbb\xbf" + utf8(SOURCE));
  EXPECT_EQ(onterminal(dir.path(), "C.UTF-8", {"-q", "j.bas", "out.bas"}), "");
  EXPECT_EQ(readfile(dir.file("out.bas")), CONVERTED);
  EXPECT_EQ(onterminal(dir.path(), "C.UTF-8", {"-q", "bom.bas"}), "\xef\xbb\xbf" + utf8(CONVERTED));
  if (!locales) GTEST_SKIP() << "localedef cannot make ko_KR.EUC-KR here";
  EXPECT_EQ(onterminal(dir.path(), "ko_KR.EUC-KR", {"-q", "bom.bas"}), cp949(CONVERTED));
  EXPECT_EQ(onterminal(dir.path(), "ko_KR.EUC-KR", {"-q", "bom.bas", "out.bas"}), "");
  EXPECT_EQ(readfile(dir.file("out.bas")), "\xef\xbb\xbf" + utf8(CONVERTED));
}

TEST(OutputCode, DevStdoutOpenedForAppendingIsAppendedTo) {
  TempDir dir;
  writefile(dir.file("j.bas"), SOURCE);
  writefile(dir.file("log"), "old\n");
  int status = -1;
  const std::string q = "'" + QMCNV + "' -q j.bas";
  EXPECT_EQ(inshell(dir, q + " /dev/stdout >> log && " + q + " - >> log", &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readfile(dir.file("log")), "old\n" + CONVERTED + CONVERTED);
}

// The messages follow LC_ALL, then LC_MESSAGES, then LANG, as every program's do; their
// code is LC_CTYPE's.
TEST(Messages, LanguageComesFromTheFirstOfLcAllLcMessagesAndLang) {
  if (!testsupport::maketestlocales()) GTEST_SKIP() << "localedef cannot make ko_KR.UTF-8 here";
  TempDir dir;
  const std::string korean = "파일을 열 수 없습니다: ";
  struct Case {
    std::string environment;
    bool inkorean;
  };
  const Case cases[] = {
      {"LC_CTYPE=C.UTF-8 LC_MESSAGES=ko_KR.UTF-8", true},
      {"LANG=ko_KR.UTF-8", true},
      {"LC_ALL=ko_KR.UTF-8 LANG=C", true},
      {"LC_CTYPE=C.UTF-8 LC_MESSAGES=ko_KR.UTF-8 LANG=C", true},
      {"LC_ALL=C LC_MESSAGES=ko_KR.UTF-8", false},
      {"LC_MESSAGES=C LANG=ko_KR.UTF-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    int status = -1;
    const std::string out = inshell(dir,
                                    "env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANG -u LANGUAGE LOCPATH='" +
                                        testsupport::TEST_LOCALES + "' QM_LOCALEDIR='" +
                                        QM_BINARY_DIR + "/locale' " + c.environment + " '" +
                                        QMCNV + "' -q missing.bas < /dev/null",
                                    &status);
    EXPECT_EQ(status, 255);
    EXPECT_EQ(out.rfind(c.inkorean ? korean : "File open error: ", 0), 0u) << out;
  }
}

}  // namespace
