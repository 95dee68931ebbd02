// The real qmcnv binary with the habits of a Linux command line: grouped and long options,
// "--" and "-", several files in place, names without an extension, folders as OutFile,
// and messages that say why and where.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/qmcnv.h"
#include "convert/testsupport.h"
#include "johab/literal.h"

namespace {

using testsupport::Outcome;
using testsupport::QMCNV;
using testsupport::readfile;
using testsupport::shell;
using testsupport::TempDir;
using testsupport::writefile;

// Kept as std::string so that the expected messages below can be put together with +.
const std::string banner(BANNER);
const std::string usage(USAGE);

// Builds the report the program is expected to print, so that a case gives only names and counts.
// Labels are padded on the right to 35 characters and values on the left to 15, so "a.bas" follows
// ten blanks; a name longer than 15 is printed whole.
std::string report(const std::string& source, const std::string& target, int commands,
                   int variables, int tokens) {
  char lines[512];
  // A report that does not fit in lines is cut short, and the comparison would then fail; the
  // names used here are short enough.
  std::snprintf(lines, sizeof lines,
                "\n\n\t\t\tConversion Report\n\t\t\t-----------------\n\n\t%-35s: %15s\n"
                "\t%-35s: %15s\n\t%-35s: %15d\n\t%-35s: %15d\n\t%-35s: %15d\n\n\n"
                "\tConversion Completed.\n",
                "Source File", source.c_str(), "Target File", target.c_str(),
                "Number of Command(s)", commands, "Number of Variable(s)", variables,
                "Number of Token(s)", tokens);
  return lines;
}

// GoogleTest makes a new fixture object for each test, so each test starts with its own TempDir.
// The runs inside one test share it, so files left by one case are still there for the next.
class CommandLine : public ::testing::Test {
 protected:
  // Names in args are relative to dir, where write() puts the files and read() looks for them.
  Outcome run(const std::vector<std::string>& args) {
    return testsupport::runqmcnv(args, dir.path());
  }
  void write(const std::string& name, std::string_view bytes) { writefile(dir.file(name), bytes); }
  std::string read(const std::string& name) { return readfile(dir.file(name)); }
  // LC_ALL=C fixes the order to byte order, so b.bas sorts before bad.bas under any locale. With
  // -A a stray hidden file shows too, but not "." and "..".
  std::string listing() { return shell("LC_ALL=C ls -A '" + dir.path() + "'"); }
  TempDir dir;
};

// With -e only the keyword changes; line number, name and line end stay. Without -e the same
// program comes out as "10 print A", so the output also shows which direction was taken.
constexpr std::string_view PROGRAM = "10 PRINT A\r\n";
constexpr std::string_view CONVERTED_PROGRAM = "10 인쇄 A\r\n"_johab;

// What a run does to three sources a.bas, b.bas, c.bas (and bad.bas, whose line number
// repeats) and what it says.
TEST_F(CommandLine, NamesAndOptionsAreTakenAsOnLinux) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
    std::vector<std::string> changed;  // files that end up converted to Korean keywords
  };
  const std::string badmessage =
      "Conversion error! - error code 6 (6): bad.bas, line 2, column 1: line number 10 was "
      "first used in line 1\n\n";
  const std::string tryhelp = "Try 'qmcnv --help' for more information.\n";
  // Under -i a faulty file does not stop the run: c.bas is still converted after bad.bas, and only
  // the final status tells of the failure. Quiet mode drops banner and reports but keeps error
  // messages. Names of 300 characters exceed the 255 bytes Linux file systems commonly allow for
  // one name.
  const Case cases[] = {
      {{"-e", "a.bas", "b.bas", "c.bas"},
       255,
       "",
       banner +
           "Too many file names: c.bas is a third name; qmcnv takes InFile and at most one "
           "OutFile, and -i converts several files in place\n" +
           tryhelp,
       {}},
      {{"-ei", "a.bas", "bad.bas", "c.bas"},
       255,
       "",
       banner + report("a.bas", "a.bas", 1, 1, 4) + badmessage + report("c.bas", "c.bas", 1, 1, 4),
       {"a.bas", "c.bas"}},
      {{"--in-place", "--quiet", "--english", "a.bas", "b.bas"}, 0, "", "", {"a.bas", "b.bas"}},
      {{"-eqi", "bad.bas", "b.bas"}, 255, "", badmessage, {"b.bas"}},
      {{"-ex", "a.bas", "OUT"}, 255, "", "qmcnv: unknown option \"-x\"\n" + tryhelp, {}},
      {{"--bogus", "a.bas"}, 255, "", "qmcnv: unknown option \"--bogus\"\n" + tryhelp, {}},
      {{"a.bas", "-qe"}, 0, std::string(CONVERTED_PROGRAM), "", {}},
      {{"-eq", "a.bas"}, 0, std::string(CONVERTED_PROGRAM), "", {}},
      {{"-qe", "--", "a.bas", "-"}, 0, std::string(CONVERTED_PROGRAM), "", {}},
      {{"-q", "a.bas", "folder/"}, 255, "", "File creation error: folder/ (Is a directory)\n", {}},
      {{"-q", "a.bas", "new/"},
       255,
       "",
       "File creation error: new/ (No such file or directory)\n",
       {}},
      {{"-q", "a.bas", "a.bas/"}, 255, "", "File creation error: a.bas/ (Not a directory)\n", {}},
      {{"-q", "missing.bas"},
       255,
       "",
       "File open error: missing.bas (No such file or directory)\n",
       {}},
      {{"-q", std::string(300, 'n') + ".bas"},
       255,
       "",
       "File open error: " + std::string(300, 'n') + ".bas (File name too long)\n",
       {}},
      {{"-q", "a.bas", std::string(300, 'o') + ".bas"},
       255,
       "",
       "File creation error: " + std::string(300, 'o') + ".bas (File name too long)\n",
       {}},
  };
  for (const Case& c : cases) {
    // Uses the first two arguments, so every case in this table needs at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // Written anew for each case, because -i replaces sources and the next case must start from
    // the English text. The folder stays from the first round, so mkdir failing later does not
    // matter.
    for (const char* name : {"a.bas", "b.bas", "c.bas"}) write(name, PROGRAM);
    write("bad.bas", "10 PRINT\r\n10 END\r\n");
    ::mkdir(dir.file("folder").c_str(), 0755);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    for (const char* name : {"a.bas", "b.bas", "c.bas"}) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), name) != c.changed.end();
      EXPECT_EQ(read(name), changed ? CONVERTED_PROGRAM : PROGRAM) << name;
    }
    // A source with a conversion error keeps its bytes, even when it was named for conversion in
    // place.
    EXPECT_EQ(read("bad.bas"), "10 PRINT\r\n10 END\r\n");
    // Since dir is shared by the cases, an output or temporary file left behind by any of them
    // shows up here.
    EXPECT_EQ(listing(), "a.bas\nb.bas\nbad.bas\nc.bas\nfolder\n") << "nothing else written";
  }
}

// "-e" is an option wherever it stands; a file of that name is "./-e", or any name after "--".
TEST_F(CommandLine, AFileNamedLikeAnOptionIsReachedAfterDashDashOrAsDotSlash) {
  write("-e", PROGRAM);
  write("a.bas", PROGRAM);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The case that writes -e.BAS stands last: a name without extension is read from its .BAS file
  // when there is one, so the other cases would no longer read "-e" itself. In the third case the
  // first argument is the file and the second is the option, hence Korean output.
  const Case cases[] = {
      {{"-q", "--", "-e"}, "10 print A\r\n"},
      {{"-q", "./-e"}, "10 print A\r\n"},
      {{"-q", "./-e", "-e"}, std::string(CONVERTED_PROGRAM)},
      {{"-q", "a.bas", "--", "-e"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_EQ(read("-e.BAS"), "10 print A\r\n") << "OutFile -e after --, with its extension";
  EXPECT_EQ(read("-e"), PROGRAM);
}

TEST_F(CommandLine, HelpGoesToStandardOutputWithStatus0) {
  // "--he" checks that a long option may be shortened.
  for (const char* option : {"--help", "--he"}) {
    const Outcome r = run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, banner + usage + std::string(LONG_USAGE));
  }
  EXPECT_EQ(run({"-h"}).err, banner + usage) << "-h stays as it was: standard error";
}

// InFile "notes" reads notes.BAS when that exists, else notes as it is; OutFile "out" is
// always out.BAS, and -i "notes" always notes.BAS, whatever else exists.
TEST_F(CommandLine, NamesWithoutExtensionGetTheDefaultOneWhereTheyAreWritten) {
  struct Case {
    std::vector<std::string> present;  // files that exist before the run
    std::vector<std::string> args;
    std::string source, target;  // what was read and written
  };
  const Case cases[] = {
      {{"notes"}, {"notes", "out"}, "notes", "out.BAS"},
      {{"notes", "notes.BAS"}, {"notes", "out"}, "notes.BAS", "out.BAS"},
      {{"notes", "out"}, {"notes", "out"}, "notes", "out.BAS"},
      {{"notes", "out", "out.BAS"}, {"notes", "out"}, "notes", "out.BAS"},
      {{"notes", "notes.BAS"}, {"-i", "notes"}, "notes.BAS", "notes.BAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " " + c.target);
    // Which files exist decides which one is read, so each case gets an empty directory instead of
    // the fixture's; a leftover notes.BAS would change the next case.
    TempDir fresh;
    for (const std::string& name : c.present) writefile(fresh.file(name), PROGRAM);
    std::vector<std::string> args = {"-e"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = testsupport::runqmcnv(args, fresh.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readfile(fresh.file(c.target)), CONVERTED_PROGRAM);
    // All files present hold the same text, so the converted bytes cannot tell which one was read;
    // the source name in the report does.
    EXPECT_EQ(r.err, banner + report(c.source, c.target, 1, 1, 4));
  }
}

TEST_F(CommandLine, DashIsStandardInputAndOutput) {
  write("a.bas", PROGRAM);
  int status = -1;
  // Goes through the shell for the redirections. The first run names both streams, the second only
  // its input, with output going to standard output by default. The && lets status 0 stand for
  // both runs, and out holds their outputs in order.
  const std::string out = shell("cd '" + dir.path() + "' && '" + QMCNV +
                                    "' -e - - < a.bas 2> err && '" + QMCNV + "' -q - < a.bas",
                                &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, std::string(CONVERTED_PROGRAM) + "10 print A\r\n");
  EXPECT_EQ(read("err"), banner + report("CON:", "CON:", 1, 1, 4));
}

// Conversion errors name the file, the line as an editor counts it and the column.
TEST_F(CommandLine, ConversionErrorsSayWhere) {
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"10 A\r20 B\r30 C\r", ""},
      {"10 A\n20 B\r\n30 C\r40 B\r\n20 X\n",
       "error code 6 (6): p.bas, line 5, column 1: line number 20 was first used in line 2"},
      {"10 A\r\n  10 B\r\n",
       "error code 6 (6): p.bas, line 2, column 3: line number 10 was first used in line 1"},
      {"\t 10 A\r\n20 B\r\n10 C\r\n",
       "error code 6 (6): p.bas, line 3, column 1: line number 10 was first used in line 1"},
      {std::string("10 ? \"가나\"; \"열린\n20 END\n"_johab),
       "error code 1 (1): p.bas, line 1, column 12: the string has no closing quote before the "
       "end of its line"},
      {"10 ? \"a\n20 ? \"b\"\n",
       "error code 1 (1): p.bas, line 1, column 6: the string has no closing quote before the "
       "end of its line"},
      {"10 A\r20 ? \"open\r30 END\r",
       "error code 1 (1): p.bas, line 2, column 6: the string has no closing quote before the "
       "end of its line"},
      {"10 A\n\n30 ? 1; \"open",
       "error code 0 (0): p.bas, line 3, column 9: the string has no closing quote before the "
       "end of the text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write("p.bas", c.text);
    const Outcome r = run({"-q", "p.bas", "out.bas"});
    // An empty message marks a text that must convert without error.
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      continue;
    }
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Conversion error! - " + c.message + "\n\n");
  }
}

}  // namespace
