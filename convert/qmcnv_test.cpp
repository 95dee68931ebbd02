// Runs the real qmcnv binary: options, file names, messages, report, exit statuses and
// what becomes of OutFile when a run fails.

#include "convert/qmcnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/testsupport.h"
#include "johab/literal.h"

namespace {

using testsupport::exists;
using testsupport::Outcome;
using testsupport::QMCNV;
using testsupport::readfile;
using testsupport::runqmcnv;
using testsupport::Stdout;
using testsupport::TempDir;
using testsupport::writefile;

// Expected messages below are built from the program's own BANNER and USAGE, so a change of
// wording passes in those tests. BannerAndUsageReadAsTheyShould is the one that spells the text
// out and has to change with it.
const std::string banner(BANNER);
const std::string usage(USAGE);

class Qmcnv : public ::testing::Test {
 protected:
  // The temporary directory goes to runqmcnv as the place to run in, which is why tests can pass
  // bare names such as PROG for files made with write(). Standard output is captured unless a test
  // asks for one that fails.
  Outcome run(const std::vector<std::string>& args, Stdout where = Stdout::CAPTURE) {
    return runqmcnv(args, dir.path(), where);
  }
  void write(const std::string& name, std::string_view bytes) { writefile(dir.file(name), bytes); }
  std::string read(const std::string& name) { return readfile(dir.file(name)); }
  // Names in the directory apart from the test's own, to see that no temporary file stays.
  std::string listing() { return testsupport::shell("LC_ALL=C ls -A '" + dir.path() + "'"); }

  // GoogleTest builds a new fixture object for each test, so tests can reuse names like PROG.BAS
  // without seeing one another's files.
  TempDir dir;
};

TEST_F(Qmcnv, BannerAndUsageReadAsTheyShould) {
  const Outcome r = run({});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "QM Korean/English command converter Version 1.00\n");
  // Index of the first character after the title line. The search for the next line end starts
  // here, and two line ends in a row there mean that the second line is followed by a blank one.
  const std::size_t second = r.err.find('\n') + 1;
  EXPECT_EQ(r.err.substr(r.err.find('\n', second), 2), "\n\n")
      << "a notice line, then a blank line";
  EXPECT_EQ(r.err.substr(banner.size()),
            "QMCNV - Convert Korean/English Command (or Variable) to English/Korean.\n"
            "\n"
            "Usage:\n"
            "\tQMCNV [option] InFile [OutFile]\n"
            "\tQMCNV -i [option] File...\n"
            "\n"
            "Option:\n"
            "\t  -c : Command(s) only\n"
            "\t  -e : English to Korean\n"
            "\t  -h : Display help message\n"
            "\t  -i : Convert each File in place\n"
            "\t  -j : Johab text\n"
            "\t* -k : Korean to English\n"
            "\t  -q : Quiet: no banner or report\n"
            "\t  -t CODE : Output in CODE: johab, utf8 or cp949\n"
            "\t  -u : UTF-8 text\n"
            "\t  -v : Variable(s) only\n"
            "\t  -w : CP949 (EUC-KR) text\n"
            "\n"
            "\t* = Default.\n");
  // Title, notice and blank line make three line ends. The count pins where the banner stops and
  // the usage text begins.
  EXPECT_EQ(std::count(banner.begin(), banner.end(), '\n'), 3);
}

TEST_F(Qmcnv, NoArgumentOrHelpShowsBannerAndUsageOnce) {
  // PROG.BAS is never created here, so the last case also shows that a help option wins before
  // InFile is looked for.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-h"}, {"-H"}, {"-c", "-help", "PROG"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, banner + usage);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Qmcnv, OptionsWithoutInFileAreRefusedWithUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-e"}, {"-c", "--"}, {"--english", "-q", "--"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 255);
    // The case with three arguments is the one holding -q. Quiet drops the banner, but the error
    // and the usage text still appear.
    EXPECT_EQ(r.err, (args.size() == 3 ? "" : banner) + "No InFile given.\n\n" + usage);
  }
}

TEST_F(Qmcnv, OptionsSetDirectionAndWhatIsConverted) {
  // One English command, one Korean command and one Korean name, so that a case shows which of the
  // three an option touches.
  write("PROG.BAS", "PRINT 인쇄 가"_johab);
  struct Case {
    std::vector<std::string> args;
    std::string_view out;
  };
  // The later of two directions wins, within one argument too: -ek ends as Korean to English, -ke
  // as English to Korean. -c leaves the name 가 alone and -v leaves the command 인쇄 alone, so both
  // together convert neither; PRINT still comes out in small letters. An OutFile of "-" means
  // standard output.
  const Case cases[] = {
      {{"PROG"}, "print print Ga"},
      {{"-k", "PROG"}, "print print Ga"},
      {{"-e", "PROG"}, "인쇄 인쇄 가"_johab},
      {{"-E", "PROG"}, "인쇄 인쇄 가"_johab},
      {{"-ek", "PROG"}, "print print Ga"},
      {{"-ke", "PROG"}, "인쇄 인쇄 가"_johab},
      {{"-ce", "PROG"}, "인쇄 인쇄 가"_johab},
      {{"--english", "PROG"}, "인쇄 인쇄 가"_johab},
      {{"--english", "--korean", "PROG"}, "print print Ga"},
      {{"--commands", "--variables", "PROG"}, "print 인쇄 가"_johab},
      {{"--", "PROG"}, "print print Ga"},
      {{"-e", "--", "PROG"}, "인쇄 인쇄 가"_johab},
      {{"-e", "-k", "PROG"}, "print print Ga"},
      {{"-k", "-e", "PROG"}, "인쇄 인쇄 가"_johab},
      {{"-c", "PROG"}, "print print 가"_johab},
      {{"-cv", "PROG"}, "print 인쇄 가"_johab},
      {{"-V", "PROG"}, "print 인쇄 Ga"_johab},
      {{"-v", "-C", "PROG"}, "print 인쇄 가"_johab},
      {{"PROG", ""}, "print print Ga"},
      {{"PROG", "-"}, "print print Ga"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
}

TEST_F(Qmcnv, ReportShowsNamesAsGivenAndTheCounts) {
  write("prog.BAS", "10 ? A ' x\r\n");
  // Values are set flush right in 16 columns: "prog.BAS" has 8 spaces before it, "CON:" has 12.
  // CON: stands for standard output. The counts fit ? and the ' remark as the two commands and A
  // as the variable, with line number 10 making the fourth token.
  const std::string report =
      "\n\n\t\t\tConversion Report\n"
      "\t\t\t-----------------\n\n"
      "\tSource File                        :        prog.BAS\n"
      "\tTarget File                        :            CON:\n"
      "\tNumber of Command(s)               :               2\n"
      "\tNumber of Variable(s)              :               1\n"
      "\tNumber of Token(s)                 :               4\n"
      "\n\n\tConversion Completed.\n";
  const Outcome r = run({"prog"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "10 print A ' x\r\n");
  EXPECT_EQ(r.err, banner + report);

  // This OutFile already has a dot, so no .BAS is added, and the converted text no longer goes to
  // standard output.
  const Outcome tofile = run({"prog", "out.txt"});
  EXPECT_EQ(tofile.status, 0);
  EXPECT_EQ(tofile.out, "");
  EXPECT_NE(tofile.err.find("\tTarget File                        :         out.txt\n"),
            std::string::npos);
  EXPECT_EQ(read("out.txt"), "10 print A ' x\r\n");
}

TEST_F(Qmcnv, NamesWithoutDotGetTheDefaultExtension) {
  ::mkdir(dir.file("a.d").c_str(), 0755);
  ::mkdir(dir.file("sub").c_str(), 0755);
  // Each source starts with a different number, so the output tells which file was really opened.
  write("PROG.BAS", "1 PRINT");
  write("PROG.TXT", "2 PRINT");
  write("a.d/PROG.BAS", "3 PRINT");
  write("sub/PROG.BAS", "4 PRINT");
  // With .BAS this makes 204 characters, within the usual Linux limit of 255, so the name must be
  // neither cut nor refused.
  const std::string longname(200, 'n');
  write(longname + ".BAS", "5 PRINT");
  struct Case {
    std::vector<std::string> args;
    std::string file;  // where the output went
    std::string_view text;
  };
  // Only a dot in the last part of the path counts as an extension: a.d/PROG still becomes
  // a.d/PROG.BAS, and ./-e becomes -e.BAS. After "--" even -e is taken as a file name.
  const Case cases[] = {
      {{"-e", "PROG", "OUT"}, "OUT.BAS", "1 인쇄"_johab},
      {{"-e", "PROG.TXT", "OUT"}, "OUT.BAS", "2 인쇄"_johab},
      {{"-e", "a.d/PROG", "a.d/OUT"}, "a.d/OUT.BAS", "3 인쇄"_johab},
      {{"-e", "sub/PROG", "sub/OUT"}, "sub/OUT.BAS", "4 인쇄"_johab},
      {{"--", "PROG", "-e"}, "-e.BAS", "1 print"},
      {{"PROG", "./-e"}, "-e.BAS", "1 print"},
      {{"-e", longname, longname + "x"}, longname + "x.BAS", "5 인쇄"_johab},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.file << r.err;
    EXPECT_EQ(read(c.file), c.text) << c.file;
  }
}

TEST_F(Qmcnv, InFileIsFoundIgnoringCaseWhenItIsTheOnlyMatch) {
  write("game.bas", "PRINT");
  const Outcome r = run({"GAME"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "print");
  // The report keeps the name as typed plus the extension, not the spelling found on disk.
  EXPECT_NE(r.err.find(":        GAME.BAS\n"), std::string::npos);

  // Now two files match GAME.BAS when case is ignored and neither matches exactly, so the program
  // must not choose between them and reports the name as missing.
  write("Game.Bas", "END");
  const Outcome two = run({"GAME"});
  EXPECT_EQ(two.status, 255);
  EXPECT_EQ(two.err, banner + "File open error: GAME.BAS (No such file or directory)\n");
  EXPECT_EQ(run({"game.bas"}).out, "print") << "an existing name is taken as it is";
}

TEST_F(Qmcnv, FileErrorsEndWithStatus255) {
  ::mkdir(dir.file("folder.d").c_str(), 0755);
  write("PROG.BAS", "PRINT");
  // The length is given because a string built from the bare literal would end at the zero byte.
  write("zero.bas", std::string("PRINT\0A", 7));
  std::string syllables;  // 60,000 bytes in Johab, a zero byte after them
  // These three bytes are 가 in UTF-8, so the file takes 90,000 bytes on disk, above the 65,519
  // byte limit, but not once it is in Johab. The zero byte must therefore be reported, not the
  // length.
  for (int n = 0; n < 30000; ++n) syllables += "\xea\xb0\x80";
  write("long.bas", syllables + std::string("\0", 1));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A directory fails at different steps: as OutFile it cannot be created, while as InFile it
  // opens and then fails on the first read.
  const Case cases[] = {
      {{"NOPE"}, "File open error: NOPE.BAS (No such file or directory)\n"},
      {{"PROG", "nodir/OUT"}, "File creation error: nodir/OUT.BAS (No such file or directory)\n"},
      {{"PROG", "folder.d"}, "File creation error: folder.d (Is a directory)\n"},
      {{"folder.d"}, "File read error: folder.d (Is a directory)\n"},
      {{"zero.bas", "OUT"}, "File holds a zero byte: zero.bas is no BASIC text\n"},
      {{"long.bas", "OUT"}, "File holds a zero byte: long.bas is no BASIC text\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 255) << c.message;
    EXPECT_EQ(r.err, banner + c.message);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(exists(dir.file("OUT.BAS")));
}

TEST_F(Qmcnv, TextEndsAtCtrlZAndMayNotBeLongerThanTheBuffer) {
  struct Case {
    std::string input;
    int status;
    std::size_t outsize;
  };
  // The limit counts the text before Ctrl-Z and not the Ctrl-Z itself: 65519 letters and a Ctrl-Z
  // pass, 65520 and a Ctrl-Z do not. Bytes after it do not count, so 100 letters, a Ctrl-Z and
  // 70000 more give 100 bytes of output.
  const Case cases[] = {
      {std::string(65519, 'A'), 0, 65519},
      {std::string(65520, 'A'), 255, 0},
      {std::string(100, 'A') + "\x1a" + std::string(70000, 'B'), 0, 100},
      {std::string(65519, 'A') + "\x1a" + std::string(500, 'B'), 0, 65519},
      {std::string(65520, 'A') + "\x1a", 255, 0},
      {"PRINT A\x1a PRINT B", 0, 7},
  };
  for (const Case& c : cases) {
    write("BIG.BAS", c.input);
    const Outcome r = run({"BIG", "OUT"});
    EXPECT_EQ(r.status, c.status) << c.input.size();
    if (c.status == 0) {
      EXPECT_EQ(read("OUT.BAS").size(), c.outsize);
      ::unlink(dir.file("OUT.BAS").c_str());
    } else {
      EXPECT_EQ(r.err, banner + "File too long: BIG.BAS holds more than 65519 bytes of text\n");
      // Successful cases delete OUT.BAS after checking it, so a file found here could only come
      // from the failed run.
      EXPECT_FALSE(exists(dir.file("OUT.BAS")));
    }
  }
  write("BIG.BAS", "PRINT A\x1a PRINT B");
  EXPECT_EQ(run({"BIG"}).out, "print A");
}

TEST_F(Qmcnv, OutFileIsReplacedWhenReadOnlyOrTheSameAsInFile) {
  write("PROG.BAS", "10 PRINT \"가\"\r\n"_johab);
  write("OUT.BAS", "old text");
  ::chmod(dir.file("OUT.BAS").c_str(), 0444);
  // Replacing works by rename, which needs write permission on the directory and not on the old
  // file, so mode 0444 does not stop it.
  const Outcome r = run({"-e", "PROG", "OUT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read("OUT.BAS"), "10 인쇄 \"가\"\r\n"_johab);

  // Ignoring case is for finding InFile. OutFile is taken as spelled, so prog.BAS becomes a second
  // file beside PROG.BAS, as the listing below confirms.
  const Outcome inplace = run({"-e", "PROG", "prog.BAS"});
  EXPECT_EQ(inplace.status, 0);
  EXPECT_NE(inplace.err.find("Target File                        :        prog.BAS\n"),
            std::string::npos);
  EXPECT_EQ(read("prog.BAS"), "10 인쇄 \"가\"\r\n"_johab);
  // Here source and target really are one file. The text must have been read in full before the
  // rename puts the new file in its place.
  EXPECT_EQ(run({"PROG", "PROG"}).status, 0);
  EXPECT_EQ(read("PROG.BAS"), "10 print \"가\"\r\n"_johab);
  EXPECT_EQ(listing(), "OUT.BAS\nPROG.BAS\nprog.BAS\n");
}

TEST_F(Qmcnv, OutFileIsWrittenWithStandardOutputClosed) {
  write("PROG.BAS", "10 PRINT A\r\n");
  int status = -1;
  // With descriptor 1 closed, the next file opened can be given that number, and the output must
  // still reach OUT.BAS. Because of exec, the status is that of qmcnv itself.
  testsupport::shell("cd '" + dir.path() + "' && exec '" + QMCNV + "' PROG OUT >&- 2>/dev/null",
                     &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read("OUT.BAS"), "10 print A\r\n");
  EXPECT_EQ(listing(), "OUT.BAS\nPROG.BAS\n") << "no temporary file stays behind";
}

TEST_F(Qmcnv, NewOutFileGetsTheUsualPermissions) {
  write("PROG.BAS", "PRINT");
  // umask() can only be read by setting it, so it is set to 0 and put back at once; the program
  // then inherits the same mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_EQ(run({"PROG", "NEW"}).status, 0);
  struct stat st;
  ASSERT_EQ(::stat(dir.file("NEW.BAS").c_str(), &st), 0);
  // mkostemp creates the temporary file with mode 0600, so this holds only because
  // settlereplacement() widens it before the rename. A mask of 022 gives 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(Qmcnv, FailedConversionLeavesOutFileAsItWas) {
  struct Case {
    std::string input;
    std::string message;
    std::string stdoutkept;  // what standard output receives before the error
  };
  // The code is printed in decimal and then in hexadecimal, hence 22 (16). Columns count from 1:
  // in 20 ? "open the quote is the sixth character. Text before a bad string has already reached
  // standard output, whereas the repeated line number is found before anything is written, so
  // nothing comes out.
  const Case cases[] = {
      {"10 PRINT \"open\r\n20 END\r\n",
       "Conversion error! - error code 1 (1): BAD.BAS, line 1, column 10: the string has no "
       "closing quote before the end of its line\n\n",
       "10 print"},
      {"10 PRINT A\r\n20 ? \"open",
       "Conversion error! - error code 0 (0): BAD.BAS, line 2, column 6: the string has no "
       "closing quote before the end of the text\n\n",
       "10 print A\r\n20 print"},
      {"10 PRINT\r\n10 END\r\n",
       "Conversion error! - error code 6 (6): BAD.BAS, line 2, column 1: line number 10 was "
       "first used in line 1\n\n",
       ""},
      {"10 ? \"" + std::string(600, 'x') + "\"\r\n",
       "Conversion error! - error code 22 (16): BAD.BAS, line 1, column 6: the string holds "
       "512 bytes or more\n\n",
       "10 print"},
  };
  for (const Case& c : cases) {
    write("BAD.BAS", c.input);
    write("OUT.BAS", "previous");
    const Outcome tofile = run({"BAD", "OUT"});
    EXPECT_EQ(tofile.status, 255);
    EXPECT_EQ(tofile.err, banner + c.message);
    EXPECT_EQ(read("OUT.BAS"), "previous");

    const Outcome inplace = run({"BAD", "BAD"});
    EXPECT_EQ(inplace.status, 255);
    EXPECT_EQ(read("BAD.BAS"), c.input) << "the source must survive";

    ::unlink(dir.file("OUT.BAS").c_str());
    // The same failure with no OutFile present must not create one.
    EXPECT_EQ(run({"BAD", "OUT"}).status, 255);
    EXPECT_FALSE(exists(dir.file("OUT.BAS")));

    const Outcome tostdout = run({"BAD"});
    EXPECT_EQ(tostdout.status, 255);
    EXPECT_EQ(tostdout.out, c.stdoutkept);
    EXPECT_EQ(listing(), "BAD.BAS\n") << "no temporary file stays behind";
  }
}

TEST_F(Qmcnv, WriteErrorsAreFailures) {
  write("PROG.BAS", "10 PRINT A\r\n");
  ASSERT_EQ(::symlink("/dev/full", dir.file("full.dev").c_str()), 0);
  const Outcome file = run({"PROG", "full.dev"});
  EXPECT_EQ(file.status, 255);
  EXPECT_EQ(file.err, banner + "File write error: full.dev (No space left on device)\n");

  const Outcome full = run({"PROG"}, Stdout::DEV_FULL);
  EXPECT_EQ(full.status, 255);
  EXPECT_EQ(full.err, banner + "File write error: standard output (No space left on device)\n");

  // The SIGPIPE handler returns when there is no temporary file, so the write fails with EPIPE and
  // is reported. Otherwise the signal would end the program without a message.
  const Outcome closed = run({"PROG"}, Stdout::CLOSED_PIPE);
  EXPECT_EQ(closed.status, 255);
  EXPECT_EQ(closed.err, banner + "File write error: standard output (Broken pipe)\n");

  // Past the file size limit, as on a full disk: OutFile stays and nothing is left behind.
  write("BIG.BAS", "10 REM " + std::string(8000, 'x') + "\r\n");
  write("OUT.BAS", "previous");
  int status = -1;
  // BIG.BAS holds 8009 bytes, beyond four blocks whether the shell counts them as 512 or 1024
  // bytes. SIGXFSZ is ignored by the program, so passing the limit shows up as a failed write.
  testsupport::shell(
      "cd '" + dir.path() + "' && ulimit -f 4 && exec '" + QMCNV + "' BIG OUT 2>.err", &status);
  EXPECT_EQ(status, 255);
  EXPECT_EQ(read(".err"), banner + "File write error: OUT.BAS (File too large)\n");
  ::unlink(dir.file(".err").c_str());
  EXPECT_EQ(read("OUT.BAS"), "previous");
  EXPECT_EQ(listing(), "BIG.BAS\nOUT.BAS\nPROG.BAS\nfull.dev\n");
}

TEST_F(Qmcnv, OutputIsTheInputExceptForConvertedTokens) {
  std::string input;
  for (int c = 1; c < 256; ++c) {
    // Ctrl-Z would end the text, a double quote would open a string that is never closed, and an
    // apostrophe would turn the rest into a remark. Zero is left out by the loop, since it is
    // refused. That leaves 250 byte values on one line.
    if (c != 0x1a && c != '"' && c != '\'' && c != '\r' && c != '\n') input += static_cast<char>(c);
  }
  input += "\r\n";
  write("ALL.BAS", input);
  // Together these two options switch off both kinds of conversion, so any difference from the
  // input would be a byte damaged on the way through.
  const Outcome r = run({"-c", "-v", "ALL"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, input);
}

}  // namespace
