// The real qmcnv binary with Linux files: paths, devices, FIFOs and sockets, permissions,
// symbolic and hard links, UTF-8 sources and their refusals, --version.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/qmcnv.h"
#include "convert/testsupport.h"
#include "johab/literal.h"

namespace {

using testsupport::exists;
using testsupport::Outcome;
using testsupport::readfile;
using testsupport::runqmcnv;
using testsupport::TempDir;
using testsupport::writefile;

// The expected error texts below start with it, since the binary prints it to stderr ahead of the
// message.
const std::string banner(BANNER);

// Each test gets a TempDir of its own, where the binary runs. The names given to write, read and
// modeof are relative to that folder, as are those in the arguments unless they are absolute.
class Files : public ::testing::Test {
 protected:
  Outcome run(const std::vector<std::string>& args) { return runqmcnv(args, dir.path()); }
  void write(const std::string& name, std::string_view bytes) { writefile(dir.file(name), bytes); }
  std::string read(const std::string& name) { return readfile(dir.file(name)); }
  // Hidden names are included, so a temporary file left behind would show up, and LC_ALL=C fixes
  // the order the tests compare with. Names beginning with ".std" are left out.
  std::string listing(const std::string& folder = ".") {
    return testsupport::shell("cd '" + dir.path() + "' && LC_ALL=C ls -A " + folder +
                              " | grep -v '^\\.std'");
  }
  // The mask keeps the set-user-ID, set-group-ID and sticky bits besides the nine permission bits.
  // A file that cannot be examined gives 0, which none of the expected modes equals.
  mode_t modeof(const std::string& name) {
    struct stat st;
    return ::stat(dir.file(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  TempDir dir;
};

TEST_F(Files, DefaultExtensionAndCaseFollowTheLastPartOfThePath) {
  ::mkdir(dir.file("sub").c_str(), 0755);
  ::mkdir(dir.file("v1.2").c_str(), 0755);
  write("sub/prog.BAS", "1 PRINT");
  write("v1.2/prog.bas", "2 PRINT");
  struct Case {
    std::vector<std::string> args;
    std::string file;  // where the output went
  };
  // The second case needs the match that ignores case: "v1.2/PROG" becomes "v1.2/PROG.BAS", while
  // the file is prog.bas. The third leaves the folder and comes back by its name, so the dots of
  // ".." stand before the last "/" and must not count as an extension.
  const Case cases[] = {
      {{"./sub/prog", "./sub/out"}, "sub/out.BAS"},
      {{"v1.2/PROG", "v1.2/out"}, "v1.2/out.BAS"},
      {{"../" + dir.path().substr(dir.path().rfind('/') + 1) + "/sub/prog", "out"}, "out.BAS"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << r.err;
    EXPECT_NE(read(c.file).find(" print"), std::string::npos) << c.file;
  }
}

TEST_F(Files, DevicesAreWrittenAsNamed) {
  write("prog.bas", "10 PRINT A\n");
  const Outcome null = run({"prog", "/dev/null"});
  EXPECT_EQ(null.status, 0) << null.err;
  // The name has no dot, so the default extension would be added if devices were treated like
  // ordinary files.
  EXPECT_FALSE(exists("/dev/null.BAS"));
  EXPECT_NE(null.err.find(":       /dev/null\n"), std::string::npos);

  const Outcome out = run({"prog", "/dev/stdout"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, "10 print A\n") << "the file behind /dev/stdout is written, not replaced";
  EXPECT_FALSE(exists("/dev/stdout.BAS"));
  EXPECT_EQ(listing(), "prog.bas\n");

  EXPECT_EQ(run({"prog", "/dev/fd/1"}).out, "10 print A\n");
  // The link lies in an ordinary folder and only its target names the descriptor, so looking at
  // the start of the given name would not be enough.
  ASSERT_EQ(::symlink("/dev/stdout", dir.file("out").c_str()), 0);
  EXPECT_EQ(run({"prog", "out"}).out, "10 print A\n") << "a link to a descriptor's name";
  ::unlink(dir.file("out").c_str());

  // A regular file in a folder under /dev/ is replaced like any other.
  char shm[] = "/dev/shm/qmcnv-test-XXXXXX";
  // mkdtemp puts the real folder name into the array. The skip ends the test here, after the
  // device checks above have run.
  if (::mkdtemp(shm) == nullptr) GTEST_SKIP() << "no /dev/shm";
  const std::string old = std::string(shm) + "/out.bas";
  // The old text is longer than the new one, so a leftover tail would make the comparison below
  // fail.
  writefile(old, "old text, longer than the conversion\n");
  const Outcome shmfile = run({"prog", old});
  EXPECT_EQ(shmfile.status, 0) << shmfile.err;
  EXPECT_EQ(readfile(old), "10 print A\n");
  ::unlink(old.c_str());
  ::rmdir(shm);
}

// A child reads the FIFO (or feeds it) while qmcnv writes (or reads) it.
TEST_F(Files, FifosAreReadAndWrittenAsNamed) {
  write("prog.bas", "10 PRINT A\n");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  // Opening a FIFO normally waits for the other end, so the reader has to be a process of its own,
  // started before qmcnv runs.
  const pid_t reader = ::fork();
  if (reader == 0) {
    const std::string got = readfile(dir.file("pipe"));
    // The child cannot hand its result to the parent's checks directly, so it leaves it in a file.
    // Its _exit skips the destructors, which would otherwise clean up the parent's TempDir.
    writefile(dir.file("got"), got);
    ::_exit(0);
  }
  const Outcome r = run({"prog", "pipe"});
  ::waitpid(reader, nullptr, 0);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read("got"), "10 print A\n");

  const pid_t writer = ::fork();
  if (writer == 0) {
    writefile(dir.file("pipe"), "20 인쇄 B\n");
    ::_exit(0);
  }
  // The source name has no dot either, and must still be opened without ".BAS".
  const Outcome in = run({"pipe"});
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.out, "20 print B\n");
}

TEST_F(Files, SocketIsWrittenAsNamed) {
  write("prog.bas", "10 PRINT A\n");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string path = dir.file("sock");
  // Strictly less leaves room for the terminating zero that the memcpy below copies along.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The socket must be listening before qmcnv connects. The backlog lets the connection and its
  // data wait, so qmcnv can finish before accept is called.
  ASSERT_EQ(::listen(listener, 1), 0);
  const Outcome r = run({"prog", "sock"});
  EXPECT_EQ(r.status, 0) << r.err;
  const int peer = ::accept(listener, nullptr, nullptr);
  char bytes[64] = {};
  const ssize_t n = peer >= 0 ? ::read(peer, bytes, sizeof bytes) : -1;
  // A failed accept or read gives an empty string, so the comparison fails instead of using a bad
  // length.
  EXPECT_EQ(std::string(bytes, n > 0 ? static_cast<std::size_t>(n) : 0), "10 print A\n");
  ::close(peer);
  ::close(listener);
}

TEST_F(Files, ReplacedFileKeepsItsPermissionsAndOwner) {
  write("prog.bas", "10 PRINT A\r\n");
  ::chmod(dir.file("prog.bas").c_str(), 0600);
  // The same file is source and OutFile, so its text must be read completely before it is
  // replaced.
  ASSERT_EQ(run({"-e", "prog.bas", "prog.bas"}).status, 0);
  EXPECT_EQ(modeof("prog.bas"), 0600u);
  EXPECT_EQ(read("prog.bas"), "10 인쇄 A\r\n"_johab);

  write("out.bas", "old");
  ::chmod(dir.file("out.bas").c_str(), 0750);
  ASSERT_EQ(run({"prog.bas", "out.bas"}).status, 0);
  EXPECT_EQ(modeof("out.bas"), 0750u);

  // The checks above hold for any user; the rest of the test runs only as root.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  // The mode is set after the owner because chown can clear the set-group-ID bit contained in
  // 02750.
  ASSERT_EQ(::chown(dir.file("out.bas").c_str(), 4321, 4322), 0);
  ::chmod(dir.file("out.bas").c_str(), 02750);
  ASSERT_EQ(run({"prog.bas", "out.bas"}).status, 0);
  struct stat st;
  ASSERT_EQ(::stat(dir.file("out.bas").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 02750u);
}

TEST_F(Files, SymbolicLinksAreFollowedAndStay) {
  ::mkdir(dir.file("sub").c_str(), 0755);
  write("sub/target.bas", "10 PRINT A\n");
  ASSERT_EQ(::symlink("sub/target.bas", dir.file("link.bas").c_str()), 0);
  // chain.bas reaches the target in two steps, through link.bas.
  ASSERT_EQ(::symlink("link.bas", dir.file("chain.bas").c_str()), 0);

  const Outcome inplace = run({"-e", "link.bas", "link.bas"});
  EXPECT_EQ(inplace.status, 0) << inplace.err;
  EXPECT_EQ(read("sub/target.bas"), "10 인쇄 A\n"_johab);
  char target[64] = {};
  // readlink writes no terminating zero; the zero-filled array, with one byte held back, supplies
  // it.
  EXPECT_GT(::readlink(dir.file("link.bas").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "sub/target.bas");

  // Source and OutFile are different names for one file here, and its Johab text from the first
  // run is turned back into English.
  const Outcome chain = run({"link.bas", "chain.bas"});
  EXPECT_EQ(chain.status, 0) << chain.err;
  EXPECT_EQ(read("sub/target.bas"), "10 print A\n");
  EXPECT_EQ(listing(), "chain.bas\nlink.bas\nsub\n");
  EXPECT_EQ(listing("sub"), "target.bas\n") << "the temporary file was beside the target";
}

TEST_F(Files, DanglingLinkIsRefused) {
  write("prog.bas", "10 PRINT A\n");
  ASSERT_EQ(::symlink("nowhere/out.bas", dir.file("dead.bas").c_str()), 0);
  const Outcome r = run({"prog", "dead.bas"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, banner + "File creation error: dead.bas (dangling symbolic link)\n");
  // The link is still there and nothing was created next to it.
  EXPECT_EQ(listing(), "dead.bas\nprog.bas\n");
}

TEST_F(Files, OtherHardLinksKeepTheOldText) {
  write("prog.bas", "10 PRINT A\n");
  write("out.bas", "old text");
  // Both names now share one file. Replacing out.bas must give that name a new file and not write
  // into the shared one, or other.bas would change too.
  ASSERT_EQ(::link(dir.file("out.bas").c_str(), dir.file("other.bas").c_str()), 0);
  ASSERT_EQ(run({"prog", "out.bas"}).status, 0);
  EXPECT_EQ(read("out.bas"), "10 print A\n");
  EXPECT_EQ(read("other.bas"), "old text");
}

TEST_F(Files, Utf8SourceConvertsWithHanjaSymbolsAndItsLineEnds) {
  // The second line ends in CR LF and the others in LF, so each line end has to be carried over
  // separately.
  const std::string source = "10 인쇄 \"漢字 ※ ①\"\n20 가 = 1\r\n30 ' 메모 ★\n";
  write("prog.bas", source);
  const Outcome english = run({"prog"});
  EXPECT_EQ(english.status, 0) << english.err;
  EXPECT_EQ(english.out, "10 print \"漢字 ※ ①\"\n20 Ga = 1\r\n30 ' 메모 ★\n");
  write("en.bas", english.out);
  const Outcome korean = run({"-e", "en"});
  EXPECT_EQ(korean.status, 0) << korean.err;
  // The way back is not exact: the name 가 became Ga, which is plain ASCII and stays so, while
  // strings and comments keep their Hangul.
  EXPECT_EQ(korean.out, "10 인쇄 \"漢字 ※ ①\"\n20 Ga = 1\r\n30 ' 메모 ★\n");
  const Outcome ascii = run({"-u", "-e", "en"});
  EXPECT_EQ(ascii.out, korean.out);
}

TEST_F(Files, DuplicateLineNumbersInLfLinesAreRefused) {
  write("prog.bas", "10 인쇄 A\n20 B\r\n20 C\n");
  const Outcome r = run({"prog"});
  EXPECT_EQ(r.status, 255);
  // The file is prog.bas, but the message shows the name as completed from the command line.
  EXPECT_EQ(r.err, banner +
                       "Conversion error! - error code 6 (6): prog.BAS, line 3, column 1: line "
                       "number 20 was first used in line 2\n\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(Files, RefusedUtf8LeavesOutFileUntouched) {
  struct Case {
    std::vector<std::string> args;
    std::string source, message;
  };
  // Columns count characters, not bytes: in the first source nine characters stand before the
  // emoji, which gives column 10 although it starts at byte 14. In the second, -u rules out any
  // other encoding, so the lone byte 0xa1 is an error.
  const Case cases[] = {
      {{"prog", "out.bas"},
       "10 인쇄 A\n20 ? \"웃음 😀\"\n",
       "File conversion error: prog.BAS: line 2, column 10: U+1F600 has no Johab form\n"},
      {{"-u", "prog", "out.bas"},
       "10 PRINT\n20 A\xa1\n",
       "File conversion error: prog.BAS: line 2, column 5: not valid UTF-8\n"},
  };
  for (const Case& c : cases) {
    write("prog.BAS", c.source);
    write("out.bas", "previous");
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, banner + c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read("out.bas"), "previous");
    EXPECT_EQ(listing(), "out.bas\nprog.BAS\n");
  }
}

TEST_F(Files, VersionIsPrinted) {
  // The second form names a source that does not exist, so the version must be printed before any
  // file is opened.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"-e", "--version", "prog"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "qmcnv 1.0\n");
    EXPECT_EQ(r.err, "");
  }
  // Writes to /dev/full fail for lack of space, so this run shows that a failed write to stdout is
  // reported and changes the status.
  const Outcome full = runqmcnv({"--version"}, dir.path(), testsupport::Stdout::DEV_FULL);
  EXPECT_EQ(full.status, 255);
  EXPECT_EQ(full.err, "qmcnv: cannot write the version: No space left on device\n");
}

}  // namespace
