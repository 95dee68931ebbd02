// What a run of the real qmcnv must not do to a user's terminal and files: control characters
// of names reach no message raw; -i writes the file it read, with its mode, extended
// attributes and ACLs; an ignored SIGPIPE stays ignored; out of memory is status 1 on every
// way; a killed -i leaves no work behind it; long names are read as they are.

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "convert/qmcnv.h"
#include "convert/testsupport.h"
#include "johab/cp949.h"
#include "johab/literal.h"

namespace {

using testsupport::Outcome;
using testsupport::QMCNV;
using testsupport::readfile;
using testsupport::runqmcnv;
using testsupport::TempDir;
using testsupport::writefile;

const std::string banner(BANNER);
const std::string PROGRAM = "10 PRINT A\r\n";
const std::string CONVERTED = "10 인쇄 A\r\n"_johab.c_str();

std::string listing(const TempDir& dir) {
  return testsupport::shell("LC_ALL=C ls -A '" + dir.path() + "' | grep -v '^\\.std'");
}

mode_t modeof(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every message that repeats a name from the command line, and the report, show its
// control characters as \xNN.
TEST(Hazards, ControlCharactersOfNamesReachNoMessageRaw) {
  TempDir dir;
  writefile(dir.file("p\x1b.bas"), PROGRAM);
  writefile(dir.file("dup\r.bas"), "10 A\r\n10 B\r\n");
  writefile(dir.file("z\a.bas"), std::string("10 A\r\n\0", 7));
  writefile(dir.file("u\n.bas"), "10 \xec\x9d\xb8\xec\x87\x84 \"caf\xe9\"\n");
  writefile(dir.file("k\x1b.bas"), "10 \x88\x73 = 1: \x88\x7c = 2\r\n");  // 갑, 갚
  const std::string tryhelp = "Try 'qmcnv --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"-q", "\x1b[31mRED\x1b[0m"},
       "File open error: \\x1b[31mRED\\x1b[0m.BAS (No such file or directory)\n"},
      {{"-q", "p\x1b.bas", "no\ndir/out"},
       "File creation error: no\\x0adir/out.BAS (No such file or directory)\n"},
      {{"-q", "dup\r.bas"},
       "Conversion error! - error code 6 (6): dup\\x0d.bas, line 2, column 1: line number 10 "
       "was first used in line 1\n\n"},
      {{"-q", "z\a.bas"}, "File holds a zero byte: z\\x07.bas is no BASIC text\n"},
      {{"-q", "u\n.bas"},
       "File conversion error: u\\x0a.bas: line 1, column 11: byte E9h is no UTF-8, and the rest "
       "of the file is UTF-8 (if this is a Johab file, -j reads it as Johab)\n"},
      {{"-qi", "m\x1b.bas"}, "File open error: m\\x1b.bas (No such file or directory)\n"},
      {{"-q", "a", "b", "\a"},
       "Too many file names: \\x07 is a third name; qmcnv takes InFile and at most one OutFile, "
       "and -i converts several files in place\n" +
           tryhelp},
      {{"--\x1b[2J"}, "qmcnv: unknown option \"--\\x1b[2J\"\n" + tryhelp},
      {{"-t", "\x1b[2J", "p"},
       "qmcnv: unknown code \"\\x1b[2J\" for -t: johab, utf8 or cp949\n" + tryhelp},
      {{"-q", "--plain-names", "k\x1b.bas", "out"},
       "qmcnv: warning: k\\x1b.bas, line 1, column 11: 갚 is written Gap, as 갑 (line 1, column "
       "4) is: one variable in BASIC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testsupport::tohex(c.args.back()));
    const Outcome r = runqmcnv(c.args, dir.path());
    EXPECT_EQ(r.err, c.err);
  }
  const Outcome report = runqmcnv({"p\x1b.bas", "o\r\a"}, dir.path());
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(report.err.find(":       p\\x1b.bas\n"), std::string::npos) << report.err;
  EXPECT_NE(report.err.find(":   o\\x0d\\x07.BAS\n"), std::string::npos) << report.err;
  EXPECT_EQ(report.err.find_first_of("\x1b\r\a"), std::string::npos);
}

// In place is the file read, with its mode, when the name matches it only by letter case;
// NAME finds NAME.BAS; "-" is refused.
TEST(Hazards, InPlaceWritesTheFileItReadWithItsMode) {
  struct Case {
    std::string present, argument;
  };
  const Case cases[] = {
      {"prog.bas", "prog"}, {"prog.bas", "PROG.BAS"}, {"prog.bas", "Prog"}, {"NOTES.BAS", "NOTES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    writefile(dir.file(c.present), PROGRAM);
    ::chmod(dir.file(c.present).c_str(), 0600);
    const Outcome r = runqmcnv({"-qe", "-i", c.argument}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listing(dir), c.present + "\n");
    EXPECT_EQ(readfile(dir.file(c.present)), CONVERTED);
    EXPECT_EQ(modeof(dir.file(c.present)), 0600u);
  }
  TempDir dir;
  const Outcome dash = runqmcnv({"-qi", "-"}, dir.path());
  EXPECT_EQ(dash.status, 255);
  EXPECT_EQ(dash.err, "File open error: -: standard input cannot be converted in place\n");
}

// An existing name without a dot whose NAME.BAS form would be too long for a file name is
// read as it is, and converted in place as it is.
TEST(Hazards, NamesOfUpTo255BytesAreReadAsGiven) {
  TempDir dir;
  for (const std::size_t length : {252u, 253u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    writefile(dir.file(name), PROGRAM);
    const Outcome read = runqmcnv({"-qe", name}, dir.path());
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, CONVERTED);
    const Outcome inplace = runqmcnv({"-qe", "-i", name}, dir.path());
    EXPECT_EQ(inplace.status, 0) << inplace.err;
    EXPECT_EQ(readfile(dir.file(name)), CONVERTED);
    ::unlink(dir.file(name).c_str());
  }
  EXPECT_EQ(listing(dir), "");
}

// A source of about 60 KB, whose conversion takes long enough to be interrupted.
std::string largesource() {
  std::string text;
  for (int line = 1; text.size() < 60000; ++line)
    text += std::to_string(line) + " PRINT \"ABC\"; A" + std::to_string(line) + ": B=C\r\n";
  return text;
}

// Starts qmcnv in `dir` with the arguments, standard input /dev/null, SIGPIPE ignored when
// asked, and an address-space limit when `memory` is not 0.
pid_t start(const TempDir& dir, const std::vector<std::string>& args, bool ignorepipe,
            rlim_t memory = 0) {
  // The signals the tests send act as they do by default, whatever the test was started with
  // (a job in the background of a shell ignores SIGINT), SIGPIPE as asked. They are set
  // before the fork, so that no signal sent at once finds the child without them.
  const int SENT[] = {SIGPIPE, SIGINT, SIGTERM, SIGHUP};
  sighandler_t before[4];
  for (int n = 0; n < 4; ++n)
    before[n] = ::signal(SENT[n], SENT[n] == SIGPIPE && ignorepipe ? SIG_IGN : SIG_DFL);
  const pid_t pid = ::fork();
  if (pid != 0) {
    for (int n = 0; n < 4; ++n) ::signal(SENT[n], before[n]);
    return pid;
  }
  if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
  if (memory != 0) {
    const rlimit limit = {memory, memory};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  const int null = ::open("/dev/null", O_RDWR);
  const int err = ::open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(err, 2);
  std::vector<std::string> copies = args;
  std::vector<char*> argv = {const_cast<char*>(QMCNV.c_str())};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(QMCNV.c_str(), argv.data());
  ::_exit(127);
}

int waitfor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void pausefor(long microseconds) {
  const timespec t = {0, microseconds * 1000};
  ::nanosleep(&t, nullptr);
}

// Started with SIGPIPE ignored, qmcnv keeps it ignored: a SIGPIPE at any moment of a
// conversion (to a file, or in place) changes nothing.
TEST(Hazards, AnIgnoredSigpipeStaysIgnored) {
  TempDir dir;
  const std::string source = largesource();
  std::string expected = source;
  for (std::size_t at = 0; (at = expected.find("PRINT", at)) != std::string::npos;)
    expected.replace(at, 5, std::string("인쇄"_johab));
  writefile(dir.file("src.bas"), source);
  for (const bool inplace : {false, true}) {
    for (long delay = 0; delay < 12000; delay += 400) {
      SCOPED_TRACE((inplace ? "in place, " : "") + std::to_string(delay) + " us");
      writefile(dir.file("f.bas"), source);
      const pid_t pid = start(dir, inplace ? std::vector<std::string>{"-qe", "-i", "f.bas"}
                                           : std::vector<std::string>{"-qe", "src.bas", "f.bas"},
                              true);
      pausefor(delay);
      ::kill(pid, SIGPIPE);
      ASSERT_EQ(waitfor(pid), 0) << readfile(dir.file(".err"));
      ASSERT_EQ(readfile(dir.file("f.bas")), expected);
    }
  }
}

// Each way through the program, under address-space limits from the least that lets the
// program start up to one under which it converts: the run ends converted (0) or for memory
// (1, with its message), never otherwise, and leaves OutFile as it was.
TEST(Hazards, OutOfMemoryIsStatus1OnEveryWay) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#else
  TempDir dir;
  std::string source;
  for (int line = 1; source.size() < 50000; ++line)
    source += std::to_string(line) + " 인쇄 \"가나다\"; 갑" + std::to_string(line) + ": 갚 = 신\n";
  writefile(dir.file("u.bas"), source);
  std::string johabtext, cp949text;
  johab::fromutf8(source, johabtext);
  johab::tocp949(johabtext, cp949text);
  writefile(dir.file("j.bas"), johabtext);
  writefile(dir.file("w.bas"), cp949text);
  rlim_t least = 1 << 20;  // the least limit under which --version works, to 64 KB
  for (rlim_t most = 256u << 20; most - least > 65536;) {
    const rlim_t middle = (least + most) / 2;
    (waitfor(start(dir, {"--version"}, false, middle)) == 0 ? most : least) = middle;
  }
  const std::vector<std::vector<std::string>> ways = {
      {"-q", "u.bas", "out"},       {"u.bas", "out"},          {"-q", "u.bas"},
      {"-qi", "copy.bas"},          {"-q", "j.bas", "out"},    {"-q", "w.bas", "out"},
      {"-qe", "-t", "cp949", "u.bas", "out"}, {"-q", "--plain-names", "u.bas", "out"},
      {"-qt", "utf8", "j.bas"},
  };
  for (const std::vector<std::string>& way : ways) {
    std::string shown;
    for (const std::string& a : way) shown += a + " ";
    SCOPED_TRACE(shown);
    int status = 1;
    rlim_t limit = least;
    for (; status == 1 && limit < least + (64u << 20); limit += 65536) {
      writefile(dir.file("copy.bas"), source);
      writefile(dir.file("out.BAS"), "old");
      status = waitfor(start(dir, way, false, limit));
      const std::string err = readfile(dir.file(".err"));
      // Where the system's loader finds no room for the C library, the program never ran.
      if (status == 127 && err.find("error while loading shared libraries") != std::string::npos) {
        status = 1;
        continue;
      }
      ASSERT_TRUE(status == 0 || status == 1) << status << " under " << limit << ": " << err;
      if (status == 1) {
        EXPECT_TRUE(err.ends_with("Not enough memory to run...\n") ||
                    err.ends_with("Not enough memory...\n\n"))
            << err;
        EXPECT_EQ(readfile(dir.file("out.BAS")), "old");
        EXPECT_EQ(readfile(dir.file("copy.bas")), source);
      }
    }
    EXPECT_EQ(status, 0) << "no limit up to " << limit << " lets it convert";
    ::unlink(dir.file(".err").c_str());
    EXPECT_EQ(listing(dir), "copy.bas\nj.bas\nout.BAS\nu.bas\nw.bas\n") << "nothing left behind";
  }
#endif
}

// The processes whose command line names a file in `dir`: qmcnv's -i children among them.
int processesin(const TempDir& dir) {
  int count = 0;
  DIR* proc = ::opendir("/proc");
  while (const dirent* entry = proc != nullptr ? ::readdir(proc) : nullptr) {
    const std::string cmdline = readfile(std::string("/proc/") + entry->d_name + "/cmdline");
    count += cmdline.find(dir.path() + "/") != std::string::npos;
  }
  if (proc != nullptr) ::closedir(proc);
  return count;
}

// What the files of a folder hold, names and contents.
std::string snapshot(const TempDir& dir) {
  std::string all = listing(dir);
  DIR* folder = ::opendir(dir.path().c_str());
  while (const dirent* entry = folder != nullptr ? ::readdir(folder) : nullptr)
    all += readfile(dir.file(entry->d_name));
  if (folder != nullptr) ::closedir(folder);
  return all;
}

// Files of the source to convert in place, by absolute names, and the arguments for them.
std::vector<std::string> inplacefiles(const TempDir& dir, const std::string& source) {
  std::vector<std::string> args = {"-qe", "-i"};
  for (int n = 0; n < 12; ++n) {
    args.push_back(dir.file("f" + std::to_string(n) + ".bas"));
    writefile(args.back(), source);
  }
  return args;
}

// No temporary file is left, and each file is either converted or as it was.
void expectwholefiles(const TempDir& dir, const std::vector<std::string>& args,
                      const std::string& source) {
  const std::string names = listing(dir);
  EXPECT_EQ(names.find(".qmcnv-"), std::string::npos) << names;
  for (std::size_t n = 2; n < args.size(); ++n) {
    const std::string text = readfile(args[n]);
    EXPECT_TRUE(text == source || text.find("PRINT") == std::string::npos) << args[n];
  }
}

// Killed while it converts several files in place, qmcnv ends its child first: when its
// caller sees it end, no child works on and no file changes any more.
TEST(Hazards, KillingInPlaceConversionEndsItsChildren) {
  const std::string source = largesource();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const long delay : {2000L, 8000L, 20000L}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + ", " + std::to_string(delay) + " us");
      TempDir dir;
      const std::vector<std::string> args = inplacefiles(dir, source);
      const pid_t parent = start(dir, args, false);
      pausefor(delay);
      ::kill(parent, signal);
      EXPECT_EQ(waitfor(parent), 128 + signal);
      const std::string atend = snapshot(dir);
      EXPECT_EQ(processesin(dir), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_TRUE(snapshot(dir) == atend) << "a file changed after the end";
      expectwholefiles(dir, args, source);
    }
  }
}

// The child of the parent's process, once there is one; 0 when none comes within the cap.
pid_t childof(pid_t parent) {
  const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < cap) {
    const std::string children = readfile("/proc/" + std::to_string(parent) + "/task/" +
                                          std::to_string(parent) + "/children");
    if (!children.empty()) return static_cast<pid_t>(std::stol(children));
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return 0;
}

// SIGKILL leaves the parent no time: the system ends its child at once. The child here waits
// for its source, a FIFO that the test holds open and never writes, so only that can end it.
TEST(Hazards, KilledInPlaceConversionLeavesNoChildAtWork) {
  TempDir dir;
  const std::string fifo = dir.file("source.bas");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const pid_t parent = start(dir, {"-qe", "-i", fifo}, false);
  const pid_t child = childof(parent);
  ASSERT_NE(child, 0);
  ::kill(parent, SIGKILL);
  EXPECT_EQ(waitfor(parent), 128 + SIGKILL);
  const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (processesin(dir) > 0 && std::chrono::steady_clock::now() < cap)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(processesin(dir), 0) << "the child outlived its parent";
  ::kill(child, SIGKILL);  // should it have stayed, it goes now
  ::close(writer);
}

// POSIX ACL entries as the kernel keeps them in system.posix_acl_access/_default.
std::string acl(std::initializer_list<std::array<unsigned, 3>> entries) {
  std::string bytes("\x02\0\0\0", 4);
  for (const auto& [tag, permissions, id] : entries) {
    const unsigned char entry[8] = {
        static_cast<unsigned char>(tag),        static_cast<unsigned char>(tag >> 8),
        static_cast<unsigned char>(permissions), 0,
        static_cast<unsigned char>(id),         static_cast<unsigned char>(id >> 8),
        static_cast<unsigned char>(id >> 16),   static_cast<unsigned char>(id >> 24)};
    bytes.append(reinterpret_cast<const char*>(entry), 8);
  }
  return bytes;
}

constexpr unsigned OWNER = 1, USER = 2, GROUP = 4, MASK = 0x10, OTHER = 0x20, ANY = 0xffffffff;

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

bool setattribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// A replaced file keeps its extended attributes and its ACL; one without an ACL does not
// take one from its folder's default ACL on the way.
TEST(Hazards, ReplacedFileKeepsExtendedAttributesAndAcl) {
  TempDir dir;
  const std::string file = dir.file("p.bas");
  writefile(file, PROGRAM);
  const std::string access = acl({{OWNER, 6, ANY}, {USER, 6, 1234}, {GROUP, 4, ANY},
                                  {MASK, 6, ANY}, {OTHER, 0, ANY}});
  if (!setattribute(file, "user.origin", "typed in") ||
      !setattribute(file, "system.posix_acl_access", access))
    GTEST_SKIP() << "the file system here keeps no extended attributes or ACLs";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-qe", "-i", "p.bas"}, {"-q", "p.bas", "p.bas"}}) {
    SCOPED_TRACE(args[1]);
    const Outcome r = runqmcnv(args, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(attribute(file, "user.origin"), "typed in");
    EXPECT_EQ(attribute(file, "system.posix_acl_access"), access);
    EXPECT_EQ(modeof(file), 0660u);
  }
  const std::string plain = dir.file("plain.bas");
  writefile(plain, PROGRAM);
  ::chmod(plain.c_str(), 0644);
  const std::string inherited = acl({{OWNER, 7, ANY}, {USER, 7, 1234}, {GROUP, 5, ANY},
                                     {MASK, 7, ANY}, {OTHER, 5, ANY}});
  ASSERT_TRUE(setattribute(dir.path(), "system.posix_acl_default", inherited));
  EXPECT_EQ(runqmcnv({"-qe", "-i", "plain.bas"}, dir.path()).status, 0);
  EXPECT_EQ(readfile(plain), CONVERTED);
  EXPECT_EQ(attribute(plain, "system.posix_acl_access"), "(none)");
  EXPECT_EQ(modeof(plain), 0644u);
}

}  // namespace
