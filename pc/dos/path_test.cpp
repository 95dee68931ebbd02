#include "pc/dos/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "pc/cpu.h"
#include "pc/dos/dos_test_util.h"
#include "pc/dos/errors.h"

namespace {

class DosPath : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    std::filesystem::create_directories(host("Qm/Help"));
    makefile("Qm/Help/QM.HLP", "x");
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
    std::string want = real_root + (*c.host ? "/" : "") + c.host;
    EXPECT_EQ(got, want) << c.dos;
  }
}

TEST_F(DosPath, RefusesOtherDrivesEmptyPathsAndClimbingOutOfTheRoot) {
  const char* bad[] = {"A:\\QM.CFG", "D:", "", "..", "C:\\..\\etc\\passwd", "QM\\..\\..\\x"};
  for (const char* p : bad) {
    std::string got = "unchanged";
    EXPECT_EQ(dos_resolve(p, &got), kDosErrPathNotFound) << p;
    EXPECT_EQ(got, "unchanged");
  }
}

TEST_F(DosPath, CurrentDirectoryIsReportedWithHostSpellings) {
  EXPECT_EQ(cwd(), "C:\\");
  ASSERT_EQ(dos_chdir("\\qm\\HELP"), 0);
  EXPECT_EQ(cwd(), "C:\\Qm\\Help");
  ASSERT_EQ(dos_chdir(".."), 0);
  EXPECT_EQ(cwd(), "C:\\Qm");
  EXPECT_EQ(dos_chdir("Help\\QM.HLP"), kDosErrPathNotFound) << "a file is no directory";
  EXPECT_EQ(dos_chdir("nowhere"), kDosErrPathNotFound);
  EXPECT_EQ(cwd(), "C:\\Qm");
}

TEST_F(DosPath, GetcwdRefusesABufferTooSmallInsteadOfCutting) {
  ASSERT_EQ(dos_chdir("\\Qm\\Help"), 0);  // "C:\Qm\Help" is 10 bytes and the NUL
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  EXPECT_FALSE(dos_getcwd(buf, 10));
  EXPECT_EQ(buf[0], '#');
  EXPECT_TRUE(dos_getcwd(buf, 11));
  EXPECT_STREQ(buf, "C:\\Qm\\Help");
}

TEST_F(DosPath, StartsInTheHostWorkingDirectoryWhenItIsInsideTheRoot) {
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(host("Qm/Help").c_str()), 0);
  bool inside = dos_set_root(root.c_str());
  std::string in_root = cwd();
  ASSERT_EQ(chdir("/"), 0);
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
  setenv("QMCFG_DOS_ROOT", host("missing").c_str(), 1);
  EXPECT_FALSE(dos_root_from_env());
  EXPECT_EQ(dos_root(), "/");
  unsetenv("QMCFG_DOS_ROOT");
  EXPECT_TRUE(dos_root_from_env());
  EXPECT_EQ(dos_root(), "/");
  ASSERT_TRUE(dos_set_root(root.c_str()));
}

TEST_F(DosPath, Int21CurrentDirectoryAndDrive) {
  ASSERT_EQ(dos_chdir("\\Qm\\Help"), 0);
  struct Case {
    uint8_t dl;
    bool carry;
    const char* path;
  };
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
  r.ax = 0x1900;
  intcall(0x21, r);
  EXPECT_EQ(r.al(), 2);
}

TEST_F(DosPath, Int21CurrentDirectoryTooLongForDosFails) {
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

}  // namespace
