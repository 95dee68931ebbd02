// DOS paths over the host tree: the root, case, Johab names and the current directory.
#include "pc/dos/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "johab/literal.h"
#include "pc/cpu.h"
#include "pc/dos/dos_test_util.h"
#include "pc/dos/errors.h"

namespace {

// Runs the DOS path calls against a scratch host tree holding Qm/Help/QM.HLP and checks both
// directions: the host path that a DOS path resolves to, and the DOS form of the current
// directory. The root and the current directory are process-wide state in path.cpp, and
// dos_set_root samples the host working directory only when it is called. A test that moves that
// directory with chdir therefore calls dos_set_root again before expecting C: to follow. The INT
// 21h tests read the same state through registers.
class DosPath : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    std::filesystem::create_directories(host("Qm/Help"));
    makefile("Qm/Help/QM.HLP", "x");
    // dos_set_root stores the root with symbolic links resolved, so expected paths must start from
    // the resolved name too.
    char real[PATH_MAX];
    ASSERT_NE(realpath(root.c_str(), real), nullptr);
    real_root = real;
  }
  std::string cwd() {
    char buf[128];
    EXPECT_TRUE(dos_getcwd(buf, sizeof buf));
    return buf;
  }
  std::string real_root;
};

TEST_F(DosPath, MapsDosPathsIntoTheRoot) {
  // The relative cases below, such as "C:", "help" and "qm.cfg", start from this directory. QM is
  // found as Qm by the scan that ignores case.
  ASSERT_EQ(dos_chdir("C:\\QM"), 0);
  struct Case {
    const char* dos;
    const char* host;  // relative to the root; "" is the root itself
  };
  const Case cases[] = {
      {"C:\\", ""},
      {"C:", "Qm"},  // the drive alone is its current directory
      {"\\", ""},
      {"c:\\qm\\help\\qm.hlp", "Qm/Help/QM.HLP"},  // existing names in any case
      {"C:/QM/HELP/QM.HLP", "Qm/Help/QM.HLP"},     // DOS takes forward slashes too
      {"help\\qm.hlp", "Qm/Help/QM.HLP"},          // relative to C:\Qm
      {"C:help", "Qm/Help"},
      {".\\HELP\\.\\..\\help", "Qm/Help"},
      {"..\\Qm\\new.cfg", "Qm/new.cfg"},  // a new name keeps its spelling
      {"qm.cfg", "Qm/qm.cfg"},
  };
  for (const Case& c : cases) {
    std::string got;
    ASSERT_EQ(dos_resolve(c.dos, &got), 0) << c.dos;
    // The root itself carries no trailing slash, so one is added only before a non-empty part: ""
    // expects real_root, "Qm" expects real_root + "/Qm".
    std::string want = real_root + (*c.host ? "/" : "") + c.host;
    EXPECT_EQ(got, want) << c.dos;
  }
}

TEST_F(DosPath, RefusesOtherDrivesEmptyPathsAndClimbingOutOfTheRoot) {
  const char* bad[] = {"A:\\QM.CFG", "D:", "", "..", "C:\\..\\etc\\passwd", "QM\\..\\..\\x"};
  for (const char* p : bad) {
    // The sentinel shows that the output string is written only on success.
    std::string got = "unchanged";
    EXPECT_EQ(dos_resolve(p, &got), kDosErrPathNotFound) << p;
    EXPECT_EQ(got, "unchanged");
  }
}

TEST_F(DosPath, CurrentDirectoryIsReportedWithHostSpellings) {
  EXPECT_EQ(cwd(), "C:\\");
  // Each component takes the spelling of the directory entry it matched, so qm and HELP are stored
  // as Qm and Help.
  ASSERT_EQ(dos_chdir("\\qm\\HELP"), 0);
  EXPECT_EQ(cwd(), "C:\\Qm\\Help");
  ASSERT_EQ(dos_chdir(".."), 0);
  EXPECT_EQ(cwd(), "C:\\Qm");
  // Both of these paths resolve; it is the directory check in dos_chdir that refuses them, before
  // the stored current directory is replaced.
  EXPECT_EQ(dos_chdir("Help\\QM.HLP"), kDosErrPathNotFound) << "a file is no directory";
  EXPECT_EQ(dos_chdir("nowhere"), kDosErrPathNotFound);
  EXPECT_EQ(cwd(), "C:\\Qm");
}

TEST_F(DosPath, GetcwdRefusesABufferTooSmallInsteadOfCutting) {
  ASSERT_EQ(dos_chdir("\\Qm\\Help"), 0);  // "C:\Qm\Help" is 10 bytes and the NUL
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  // Ten bytes hold the text but not its NUL: 10 + 1 > 10 is refused before anything is copied,
  // while 11 is an exact fit.
  EXPECT_FALSE(dos_getcwd(buf, 10));
  EXPECT_EQ(buf[0], '#');
  EXPECT_TRUE(dos_getcwd(buf, 11));
  EXPECT_STREQ(buf, "C:\\Qm\\Help");
}

TEST_F(DosPath, StartsInTheHostWorkingDirectoryWhenItIsInsideTheRoot) {
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(host("Qm/Help").c_str()), 0);
  // The results are kept in locals and compared only after the host working directory has been put
  // back.
  bool inside = dos_set_root(root.c_str());
  std::string in_root = cwd();
  ASSERT_EQ(chdir("/"), 0);
  // A working directory outside the root is no failure: the call still returns true and the
  // current directory falls back to C:\.
  bool outside = dos_set_root(root.c_str());
  std::string out_of_root = cwd();
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_TRUE(inside && outside);
  EXPECT_EQ(in_root, "C:\\Qm\\Help");
  EXPECT_EQ(out_of_root, "C:\\");
}

TEST_F(DosPath, RootComesFromTheEnvironment) {
  setenv("QMCFG_DOS_ROOT", host("Qm").c_str(), 1);
  EXPECT_TRUE(dos_root_from_env());
  EXPECT_EQ(dos_root(), real_root + "/Qm");
  // Here false does not mean that nothing changed: the root has moved to /.
  setenv("QMCFG_DOS_ROOT", host("missing").c_str(), 1);
  EXPECT_FALSE(dos_root_from_env());
  EXPECT_EQ(dos_root(), "/");
  unsetenv("QMCFG_DOS_ROOT");
  EXPECT_TRUE(dos_root_from_env());
  EXPECT_EQ(dos_root(), "/");
  // The calls above left the root at /, so C: is pointed at the scratch tree again.
  ASSERT_TRUE(dos_set_root(root.c_str()));
}

TEST_F(DosPath, Int21CurrentDirectoryAndDrive) {
  ASSERT_EQ(dos_chdir("\\Qm\\Help"), 0);
  struct Case {
    uint8_t dl;
    bool carry;
    const char* path;
  };
  // Drive 1 is refused before the buffer is touched, so its path is the empty string the buffer
  // started with.
  const Case cases[] = {{0, false, "Qm\\Help"}, {3, false, "Qm\\Help"}, {1, true, ""}};
  for (const Case& c : cases) {
    char buf[64] = "";
    Regs r;
    r.ax = 0x4700;
    r.set_dl(c.dl);
    r.ptr = buf;
    intcall(0x21, r);
    EXPECT_EQ(r.carry, c.carry) << int{c.dl};
    EXPECT_STREQ(buf, c.path);
    if (c.carry) {
      EXPECT_EQ(r.ax, kDosErrInvalidDrive);
    }
  }
  Regs r;
  // Function 19h counts drives from 0, so C: is 2 here but 3 in the DL of function 47h.
  r.ax = 0x1900;
  intcall(0x21, r);
  EXPECT_EQ(r.al(), 2);
}

TEST_F(DosPath, Int21CurrentDirectoryTooLongForDosFails) {
  // In DOS form this is 40 + 1 + 40 = 81 bytes, more than the 63 that fit beside the NUL. With
  // "C:\" and the NUL dos_getcwd needs 85, which the 128-byte buffer below holds.
  std::string deep = std::string(40, 'a') + "/" + std::string(40, 'b');
  std::filesystem::create_directories(host(deep));
  ASSERT_EQ(dos_chdir(deep.c_str()), 0);
  char buf[64] = "untouched";
  Regs r;
  r.ax = 0x4700;
  r.ptr = buf;
  intcall(0x21, r);
  EXPECT_TRUE(r.carry);
  EXPECT_STREQ(buf, "untouched");
  char wide[128];
  EXPECT_TRUE(dos_getcwd(wide, sizeof wide)) << "the C++ call takes the caller's size";
}

// Host names are UTF-8 and DOS names Johab: each name crosses converted.
TEST_F(DosPath, KoreanHostNamesAreJohabOnTheDosSide) {
  const std::string game = "게임", help = "도움말", front = "엪";  // 엪 ends in the byte 5Ch
  std::filesystem::create_directories(host(game + "/" + help));
  std::filesystem::create_directories(host(front + "/x"));
  const std::string jgame = "게임"_johab.c_str(), jhelp = "도움말"_johab.c_str();
  const std::string jfront = "엪"_johab.c_str();
  // Guards the premise of the test: without a second byte of 5Ch, the cases with jfront would not
  // exercise the split by characters.
  ASSERT_EQ(static_cast<uint8_t>(jfront[1]), 0x5c);

  ASSERT_EQ(dos_chdir(("\\" + jgame + "\\" + jhelp).c_str()), 0);
  EXPECT_EQ(cwd(), "C:\\" + jgame + "\\" + jhelp);
  char buf[64];
  ASSERT_EQ(dos_curdir(0, buf), 0);
  EXPECT_EQ(std::string(buf), jgame + "\\" + jhelp);

  // The last two cases differ by one real separator. With it, x is a component of its own; without
  // it, the 5Ch stays inside the first character and the whole is a single new name below the
  // current directory.
  struct Case {
    std::string dos;
    std::string host;  // relative to the root
  } cases[] = {
      {"C:\\" + jgame + "\\" + jhelp + "\\qm.cfg", game + "/" + help + "/qm.cfg"},
      {"qm.cfg", game + "/" + help + "/qm.cfg"},
      {"\\" + jfront + "\\x", front + "/x"},  // its second byte is no separator
      {jfront + "x", game + "/" + help + "/" + front + "x"},
  };
  for (const Case& c : cases) {
    std::string got;
    ASSERT_EQ(dos_resolve(c.dos.c_str(), &got), 0) << c.host;
    EXPECT_EQ(got, real_root + "/" + c.host);
  }
  // A name that cannot be converted to UTF-8 ends the resolution with an error, unlike a
  // convertible name that merely does not exist.
  std::string got;
  EXPECT_EQ(dos_resolve("\\\x84\x41", &got), kDosErrPathNotFound) << "no character: no host name";
  EXPECT_EQ(dos_resolve("\\\xb5", &got), kDosErrPathNotFound) << "a first byte alone";
}

// A folder whose Hangul the host stores decomposed (게임 as conjoining jamo) is reported in the
// Johab of the composed name, and that DOS name leads back to the same folder.
TEST_F(DosPath, DecomposedKoreanHostNamesHaveTheJohabOfTheComposedName) {
  const std::string game = "\u1100\u1166\u110b\u1175\u11b7";  // 게임 in conjoining jamo
  const std::string jgame = "게임"_johab.c_str();
  std::filesystem::create_directories(host("Qm/" + game));
  // Entering from the host side stores the decomposed spelling as it is, so the composing has to
  // happen when the directory is reported.
  ASSERT_EQ(chdir(host("Qm/" + game).c_str()), 0);
  ASSERT_TRUE(dos_set_root(root.c_str()));
  EXPECT_EQ(cwd(), "C:\\Qm\\" + jgame);
  // The DOS current directory stays where it was, since dos_set_root is not called again; the
  // cases below are absolute and do not depend on it.
  ASSERT_EQ(chdir("/"), 0);
  struct Case {
    std::string dos, host;
  } cases[] = {
      {"C:\\QM\\" + jgame, "/Qm/" + game},
      {"\\qm\\" + jgame + "\\qm.cfg", "/Qm/" + game + "/qm.cfg"},
  };
  for (const Case& c : cases) {
    std::string got;
    ASSERT_EQ(dos_resolve(c.dos.c_str(), &got), 0) << c.host;
    EXPECT_EQ(got, real_root + c.host);
  }
  // The composed name matches no entry directly, so the lookup settles on the entry whose composed
  // form equals it.
  ASSERT_EQ(dos_chdir(("\\Qm\\" + jgame).c_str()), 0);
  EXPECT_EQ(cwd(), "C:\\Qm\\" + jgame);
}

TEST_F(DosPath, HostNamesWithoutADosFormLeaveTheCurrentDirectoryUnreported) {
  // DEL is written in octal because an octal escape stops after three digits, while a hexadecimal
  // one would take the following B as a digit.
  const char* names[] = {"bad\xff", "smile\xf0\x9f\x98\x80", "back\\slash", "tab\tand\nline",
                         "A\177B"};
  for (const char* name : names) {
    std::filesystem::create_directories(host(std::string("Qm/") + name));
    // These directories are entered from the host side; dos_set_root splits the real path into
    // components without converting them.
    ASSERT_EQ(chdir(host(std::string("Qm/") + name).c_str()), 0);
    ASSERT_TRUE(dos_set_root(root.c_str()));
    char buf[128] = "untouched";
    EXPECT_FALSE(dos_getcwd(buf, sizeof buf)) << name;
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(dos_curdir(0, buf), kDosErrPathNotFound) << name;
    std::string got;
    // Resolving appends to the stored host names and does not convert them, so it works where
    // reporting fails.
    ASSERT_EQ(dos_resolve("qm.cfg", &got), 0) << "files there are still reached";
    EXPECT_EQ(got, real_root + "/Qm/" + name + "/qm.cfg");
  }
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(DosPath, TellsWhereTheHostWorkingDirectoryWas) {
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(host("Qm").c_str()), 0);
  ASSERT_TRUE(dos_set_root(root.c_str()));
  EXPECT_EQ(dos_host_cwd(), HostCwd::inside);
  ASSERT_EQ(chdir("/"), 0);
  ASSERT_TRUE(dos_set_root(root.c_str()));
  EXPECT_EQ(dos_host_cwd(), HostCwd::outside);
  EXPECT_EQ(dos_host_cwd_path(), "/");
  std::filesystem::create_directory(host("gone"));
  ASSERT_EQ(chdir(host("gone").c_str()), 0);
  // With its directory removed the process has no path for getcwd to return, and the name comes
  // from /proc/self/cwd instead. That text may carry a suffix, so the check below searches for
  // "gone" and does not compare whole paths.
  std::filesystem::remove(host("gone"));
  ASSERT_TRUE(dos_set_root(root.c_str()));
  EXPECT_EQ(dos_host_cwd(), HostCwd::missing);
  EXPECT_NE(dos_host_cwd_path().find("gone"), std::string::npos) << dos_host_cwd_path();
  ASSERT_EQ(chdir(saved), 0);
}

}  // namespace
