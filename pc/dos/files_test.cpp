// DOS file handles over host files, critical errors and the replace that keeps the old file's
// permissions, owner and links.
#include "pc/dos/files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <vector>

#include "pc/cpu.h"
#include "pc/dos/critical.h"
#include "pc/dos/dos_test_util.h"
#include "pc/dos/errors.h"
#include "pc/dos/exit.h"

namespace {

// Thrown in place of ending the process, so that a test can catch it and check the exit status the
// DOS layer chose.
struct ProgramEnded {
  int status;
};
// An exit hook must not return, as the code that ends the program counts on going no further.
// Throwing keeps that rule and still brings control back to the test, unwinding through the DOS
// call that was under way.
[[noreturn]] void throw_on_exit(int status) {
  throw ProgramEnded{status};
}

// What the critical error handler was given: flags in AH, the drive in AL (2 = C:) and the error
// code in DI.
struct Int24Call {
  uint16_t ax, di;
};
// Shared between the handler, which is a plain function and can hold no state, and the tests.
// SetUp clears it, so the counts hold for one test.
std::vector<Int24Call> int24_calls;
// Must hold at least one answer whenever a critical error can occur, since scripted_int24 picks an
// element without checking for an empty list.
std::vector<uint8_t> int24_answers;  // one per call; the last one repeats

// Takes a full host path, for files that lie outside the fixture's folder or are reached through a
// link. A file that cannot be opened reads as an empty string, the same as an empty file.
std::string e_contents(const std::string& hostpath) {
  std::ifstream in(hostpath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Stands in for the program's INT 24h handler: notes the call, then puts the next scripted answer
// in AL, where the DOS layer looks for the action to take.
void scripted_int24(Regs& r) {
  int24_calls.push_back({r.ax, r.di});
  // The call is already recorded, so the size is at least 1. With the answers {retry, abort}, call
  // 1 takes index 0, call 2 index 1, and call 3 stays at min(3, 2) - 1 = 1.
  size_t i = std::min(int24_calls.size(), int24_answers.size()) - 1;
  r.set_al(int24_answers[i]);
}

// Each test starts with OLD.TXT on the drive, a handler that answers "fail", and an exit hook that
// throws. Faults are injected by fail(), and a test that wants another answer overwrites
// int24_answers before the DOS call.
class DosFiles : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    int24_calls.clear();
    // "Fail" makes an unexpected critical error come back as a return value, where "retry" would
    // repeat a lasting fault again and again and "abort" would end the test.
    int24_answers = {kCritFail};
    setvector(0x24, scripted_int24);
    set_exit_hook(throw_on_exit);
    makefile("OLD.TXT", "old contents");
  }
  void TearDown() override {
    // The throwing hook goes first, so that an exit during the rest of the teardown does not throw
    // from there.
    set_exit_hook(nullptr);
    DosDrive::TearDown();
  }
  // Makes the first `times` attempts of `op` fail with `err`.
  void fail(DosOp op, int err, int times = 1000) {
    // The hook returns the errno to simulate, or 0 to let the host operation go ahead. The counter
    // lives in the hook and moves only when the operation matches, because && stops early: with
    // times = 3, matching attempts see n = 0, 1, 2 and fail, and the fourth goes through. Calling
    // fail() again installs a new hook with a fresh counter.
    set_dos_fault_hook([op, err, times, n = 0](DosOp o, const std::string&) mutable {
      return o == op && n++ < times ? err : 0;
    });
  }
};

TEST_F(DosFiles, CreateWriteSeekReadClose) {
  int h = dos_create("NEW.TXT", 0);
  ASSERT_GE(h, kDosFirstFileHandle);
  EXPECT_EQ(dos_write(h, "hello, world", 12), 12);
  // Offset 7 is the "w" of the 12 bytes written, so the read below asks for 16 and gets 12 - 7 =
  // 5. The zeroed buffer supplies the NUL that the string comparison needs.
  EXPECT_EQ(dos_seek(h, 7, kSeekStart), 7);
  char buf[16] = {};
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 0) << "end of file";
  // The end is at 12, so -5 gives 7; the relative seek then adds 2 to that and gives 9.
  EXPECT_EQ(dos_seek(h, -5, kSeekEnd), 7);
  EXPECT_EQ(dos_seek(h, 2, kSeekCurrent), 9);
  EXPECT_EQ(dos_close(h), 0);
  // The first close freed the number, so a second one must be refused and not reach whatever the
  // host might have open by then.
  EXPECT_EQ(dos_close(h), -kDosErrInvalidHandle);
  EXPECT_EQ(contents("NEW.TXT"), "hello, world");
}

TEST_F(DosFiles, CreateTruncatesAndZeroLengthWriteTruncatesAtThePosition) {
  int h = dos_create("old.txt", 0);  // the existing OLD.TXT, whatever the case
  ASSERT_GE(h, 0);
  EXPECT_EQ(contents("OLD.TXT"), "");
  dos_write(h, "0123456789", 10);
  dos_seek(h, 4, kSeekStart);
  // The position is 4, so the ten bytes are cut to "0123". No data is transferred, which is why a
  // null buffer will do.
  EXPECT_EQ(dos_write(h, nullptr, 0), 0);
  dos_close(h);
  EXPECT_EQ(contents("OLD.TXT"), "0123");
  // On a host that tells case apart, a create that ignored the existing spelling would have left a
  // second file with the lower-case name.
  EXPECT_FALSE(exists("old.txt"));
}

TEST_F(DosFiles, ReadOnlyAttributeRefusesReplacingWritingAndDeleting) {
  int h = dos_create("RO.TXT", kAttrReadOnly);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "kept", 4), 4) << "the creating handle may write";
  dos_close(h);
  EXPECT_EQ(dos_getattr("RO.TXT"), kAttrReadOnly | kAttrArchive);
  // Refused before anything is truncated; the contents check further down would find the file
  // empty otherwise.
  EXPECT_EQ(dos_create("RO.TXT", 0), -kDosErrAccessDenied);
  EXPECT_EQ(dos_open("RO.TXT", kOpenWrite), -kDosErrAccessDenied);
  EXPECT_EQ(dos_open("RO.TXT", kOpenReadWrite), -kDosErrAccessDenied);
  EXPECT_EQ(dos_unlink("RO.TXT"), -kDosErrAccessDenied);
  int r = dos_open("RO.TXT", kOpenRead);
  EXPECT_GE(r, 0);
  dos_close(r);
  EXPECT_EQ(contents("RO.TXT"), "kept");
  EXPECT_TRUE(int24_calls.empty()) << "access denied is no critical error";

  // The read-only bit is missing from the value, and that is what clears it. The delete that was
  // refused above then succeeds.
  EXPECT_EQ(dos_setattr("RO.TXT", kAttrArchive), 0);
  EXPECT_EQ(dos_getattr("RO.TXT"), kAttrArchive);
  EXPECT_EQ(dos_unlink("RO.TXT"), 0);
  EXPECT_FALSE(exists("RO.TXT"));
}

TEST_F(DosFiles, AttributesOfFilesAndDirectories) {
  std::filesystem::create_directory(host("SUB"));
  EXPECT_EQ(dos_getattr("SUB"), kAttrDirectory);
  EXPECT_EQ(dos_getattr("old.txt"), kAttrArchive);
  EXPECT_EQ(dos_getattr("NONE.TXT"), -kDosErrFileNotFound);
  // The attribute maps to the owner's write bit, which on a directory would stop files from being
  // created in it; directories are refused instead.
  EXPECT_EQ(dos_setattr("SUB", kAttrReadOnly), -kDosErrAccessDenied);
  EXPECT_EQ(dos_open("SUB", kOpenRead), -kDosErrAccessDenied);
  EXPECT_EQ(dos_create("SUB", 0), -kDosErrAccessDenied);
}

TEST_F(DosFiles, RenameKeepsAnExistingTargetAndReplaceSwapsInOneStep) {
  makefile("NEW.TXT", "new contents");
  // A plain rename on the host would silently replace the target, so this checks that the existing
  // name is noticed first.
  EXPECT_EQ(dos_rename("NEW.TXT", "OLD.TXT"), -kDosErrAccessDenied);
  EXPECT_EQ(contents("OLD.TXT"), "old contents");
  EXPECT_EQ(dos_rename("MISSING", "X"), -kDosErrFileNotFound);
  // The lower-case target must resolve to the existing OLD.TXT, or the replace would leave two
  // files.
  EXPECT_EQ(dos_replace("NEW.TXT", "old.txt"), 0);
  EXPECT_EQ(contents("OLD.TXT"), "new contents");
  EXPECT_FALSE(exists("NEW.TXT"));
  EXPECT_EQ(dos_rename("OLD.TXT", "FRESH.TXT"), 0);
  EXPECT_EQ(contents("FRESH.TXT"), "new contents");
}

TEST_F(DosFiles, OpenModesAndHandleErrors) {
  EXPECT_EQ(dos_open("NONE.TXT", kOpenRead), -kDosErrFileNotFound);
  EXPECT_EQ(dos_open("NODIR\\OLD.TXT", kOpenRead), -kDosErrPathNotFound);
  EXPECT_EQ(dos_create("NODIR\\NEW.TXT", 0), -kDosErrPathNotFound);
  // The modes are 0 to 2, so 3 is the first value that names none of them.
  EXPECT_EQ(dos_open("OLD.TXT", 3), -kDosErrInvalidAccess);
  int r = dos_open("OLD.TXT", kOpenRead);
  // The same file is open twice at once, once for each direction, so that each handle can be tried
  // with the transfer its mode forbids.
  int w = dos_open("OLD.TXT", kOpenWrite);
  char c;
  EXPECT_EQ(dos_write(r, "x", 1), -kDosErrAccessDenied);
  EXPECT_EQ(dos_read(w, &c, 1), -kDosErrAccessDenied);
  // The first number beyond the table; 3, below, lies within it but has nothing open.
  EXPECT_EQ(dos_read(kDosMaxHandles, &c, 1), -kDosErrInvalidHandle);
  EXPECT_EQ(dos_read(3, &c, 1), -kDosErrInvalidHandle) << "no AUX device";
  EXPECT_EQ(dos_seek(r, 0, 3), -kDosErrInvalidFunction);
  dos_close(r);
  dos_close(w);
}

TEST_F(DosFiles, FifteenFilesAtATime) {
  std::vector<int> open;
  // Opens until the first negative result, which uses up the numbers 5 to 19: 20 - 5 = 15 files.
  for (int h; (h = dos_open("OLD.TXT", kOpenRead)) >= 0;) open.push_back(h);
  EXPECT_EQ(open.size(), size_t{kDosMaxHandles - kDosFirstFileHandle});
  EXPECT_EQ(dos_open("OLD.TXT", kOpenRead), -kDosErrTooManyOpenFiles);
  EXPECT_EQ(dos_create("NEW.TXT", 0), -kDosErrTooManyOpenFiles);
  dos_close(open.back());
  // The one number that is free again is the one just closed, so the next open must reuse it.
  EXPECT_EQ(dos_open("OLD.TXT", kOpenRead), open.back());
}

TEST_F(DosFiles, Int21FileFunctions) {
  Regs r;
  r.ax = 0x3c00;
  r.cx = 0;
  r.ptr = const_cast<char*>("C:\\BIG.DAT");
  intcall(0x21, r);
  ASSERT_FALSE(r.carry);
  uint16_t h = r.ax;
  // Clearing the registers between calls keeps a carry flag, pointer or value of the last call
  // from passing for a result of the next.
  r = {};
  r.ax = 0x4200;  // seek from the start to 12345h
  r.bx = h;
  // The offset travels as CX:DX, 0001h:2345h, and the new position comes back as DX:AX. A value
  // above FFFFh shows that both halves are used.
  r.cx = 0x0001;
  r.dx = 0x2345;
  intcall(0x21, r);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.dx, 0x0001);
  EXPECT_EQ(r.ax, 0x2345);
  r = {};
  r.ax = 0x4000;
  r.bx = h;
  r.cx = 2;
  r.ptr = const_cast<char*>("ok");
  intcall(0x21, r);
  EXPECT_EQ(r.ax, 2);
  r = {};
  r.ax = 0x3e00;
  r.bx = h;
  intcall(0x21, r);
  EXPECT_FALSE(r.carry);
  // The seek went past the end of an empty file and two bytes were written there, so the size is
  // 12345h + 2 = 12347h.
  EXPECT_EQ(std::filesystem::file_size(host("BIG.DAT")), 0x12347u);

  // Function 56h needs two paths but there is one pointer register, so ptr leads to an array
  // holding the old name and then the new one.
  const char* names[2] = {"BIG.DAT", "OLD.TXT"};
  r = {};
  r.ax = 0x5600;
  r.ptr = names;
  intcall(0x21, r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, kDosErrAccessDenied);
  names[1] = "RENAMED.DAT";
  // AX now holds the error code of the refused rename, so the function number has to be loaded
  // again.
  r = {};
  r.ax = 0x5600;
  r.ptr = names;
  intcall(0x21, r);
  EXPECT_FALSE(r.carry);
  EXPECT_TRUE(exists("RENAMED.DAT"));

  r = {};
  r.ax = 0x4300;
  r.ptr = const_cast<char*>("RENAMED.DAT");
  intcall(0x21, r);
  EXPECT_EQ(r.cx, kAttrArchive);
  r = {};
  r.ax = 0x4100;
  r.ptr = const_cast<char*>("RENAMED.DAT");
  intcall(0x21, r);
  EXPECT_FALSE(r.carry);
  EXPECT_FALSE(exists("RENAMED.DAT"));
}

// Runs one file service on the fixture's files (OLD.TXT exists, NEW.TXT does not).
int64_t perform(DosOp op) {
  char buf[4];
  // Reads, writes, seeks and commits open the file first. A fault set for the operation itself
  // leaves that open alone, so the result is the one of the operation under test. The handles stay
  // open; callers that loop use dos_reset_handles.
  switch (op) {
    case DosOp::create:
      return dos_create("NEW.TXT", 0);
    case DosOp::open:
      return dos_open("OLD.TXT", kOpenRead);
    case DosOp::read:
      return dos_read(dos_open("OLD.TXT", kOpenRead), buf, sizeof buf);
    case DosOp::write:
      return dos_write(dos_open("OLD.TXT", kOpenWrite), "abc", 3);
    case DosOp::seek:
      return dos_seek(dos_open("OLD.TXT", kOpenRead), 1, kSeekStart);
    case DosOp::commit:
      return dos_commit(dos_open("OLD.TXT", kOpenWrite));
    case DosOp::rename:
      return dos_rename("OLD.TXT", "REN.TXT");
    case DosOp::unlink:
      return dos_unlink("OLD.TXT");
    case DosOp::getattr:
      return dos_getattr("OLD.TXT");
    case DosOp::setattr:
      return dos_setattr("OLD.TXT", kAttrReadOnly);
  }
  return 0;
}

TEST_F(DosFiles, HostFailuresRaiseTheCriticalErrorsDosWould) {
  // AH flags: 01 write, 04 directory area, 06 data area, 08 fail, 10 retry, 20 ignore allowed.
  struct Case {
    DosOp op;
    int err;
    uint8_t code;
    uint8_t flags;
  };
  // The flags add up from the bits above: a write to the data area is 01 + 06 + 08 + 10 + 20 = 3f,
  // a read lacks the 01 and is 3e. Directory operations do not allow ignore: 01 + 04 + 08 + 10 =
  // 1d when they write and 1c when they do not. An open counts as the latter, whatever its errno.
  const Case cases[] = {
      {DosOp::write, EROFS, kCritWriteProtected, 0x3f},
      {DosOp::write, EACCES, kCritWriteProtected, 0x3f},
      {DosOp::write, EIO, kCritWriteFault, 0x3f},
      {DosOp::commit, EIO, kCritWriteFault, 0x3f},
      {DosOp::read, EIO, kCritReadFault, 0x3e},
      {DosOp::create, EACCES, kCritWriteProtected, 0x1d},
      {DosOp::create, EPERM, kCritWriteProtected, 0x1d},
      {DosOp::create, EROFS, kCritWriteProtected, 0x1d},
      {DosOp::create, EIO, kCritGeneralFailure, 0x1d},
      {DosOp::open, EIO, kCritGeneralFailure, 0x1c},
      {DosOp::open, ENOMEDIUM, kCritNotReady, 0x1c},
      {DosOp::open, EROFS, kCritWriteProtected, 0x1c},
      {DosOp::seek, ENXIO, kCritGeneralFailure, 0x1c},
      {DosOp::rename, EROFS, kCritWriteProtected, 0x1d},
      {DosOp::unlink, EPERM, kCritWriteProtected, 0x1d},
      {DosOp::setattr, EACCES, kCritWriteProtected, 0x1d},
      {DosOp::getattr, ENODEV, kCritGeneralFailure, 0x1c},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << int(c.op) << " errno " << c.err);
    // perform leaves its handles open; without the reset they would add up from case to case
    // towards the limit of 15 files.
    dos_reset_handles();
    int24_calls.clear();
    fail(c.op, c.err);
    EXPECT_EQ(perform(c.op), -kDosErrFailOnInt24);
    // Exactly one call: "fail" must end the matter without another attempt at the host operation.
    ASSERT_EQ(int24_calls.size(), 1u);
    // AH holds the flags and AL the drive, so a failed write gives 3f02h.
    EXPECT_EQ(int24_calls[0].ax, c.flags << 8 | 2) << "bit 15 clear: a disk error on C:";
    EXPECT_EQ(int24_calls[0].di, c.code);
  }
  // No case may have let the real operation through: a write, rename or delete that got past its
  // fault would show here.
  EXPECT_EQ(contents("OLD.TXT"), "old contents");
}

TEST_F(DosFiles, OrdinaryFailuresAreNoCriticalErrors) {
  // Errors that a program is expected to deal with itself: they come back as plain DOS codes,
  // without the handler being asked.
  struct Case {
    DosOp op;
    int err;
    uint16_t dos_error;
  };
  const Case cases[] = {
      {DosOp::open, EACCES, kDosErrAccessDenied},  // reading is no write to protect
      {DosOp::getattr, EACCES, kDosErrAccessDenied},
      {DosOp::open, ENOENT, kDosErrFileNotFound},
      {DosOp::create, ENOTDIR, kDosErrPathNotFound},
      {DosOp::create, EMFILE, kDosErrTooManyOpenFiles},
      {DosOp::rename, EXDEV, kDosErrNotSameDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << int(c.op) << " errno " << c.err);
    dos_reset_handles();
    fail(c.op, c.err);
    EXPECT_EQ(perform(c.op), -c.dos_error);
  }
  // The list is not cleared between the cases, so this one check covers the whole table.
  EXPECT_TRUE(int24_calls.empty());
}

TEST_F(DosFiles, RetryRepeatsTheHostOperationUntilItWorks) {
  int24_answers = {kCritRetry};
  // Attempts 1 to 3 fail and each asks the handler once; attempt 4 writes. That makes three calls
  // for four attempts.
  fail(DosOp::write, EIO, 3);
  int h = dos_open("OLD.TXT", kOpenWrite);
  EXPECT_EQ(dos_write(h, "NEW", 3), 3);
  dos_close(h);
  EXPECT_EQ(int24_calls.size(), 3u);
  // Opening for writing does not truncate, so three bytes replace "old" and the rest stays.
  EXPECT_EQ(contents("OLD.TXT"), "NEW contents");
}

TEST_F(DosFiles, FailReturnsAnErrorWithCarrySet) {
  fail(DosOp::create, EROFS);
  Regs r;
  r.ax = 0x3c00;
  r.ptr = const_cast<char*>("NEW.TXT");
  intcall(0x21, r);
  EXPECT_TRUE(r.carry);
  // Through the interrupt the code is positive in AX, with the carry flag as the sign of failure;
  // the negative form belongs to the C++ functions.
  EXPECT_EQ(r.ax, kDosErrFailOnInt24);
  EXPECT_FALSE(exists("NEW.TXT"));
}

TEST_F(DosFiles, AbortEndsTheProgramWithAFailureStatus) {
  // The retry runs into the same fault and asks again, and the second answer aborts. This shows
  // that an abort also works after a retry.
  int24_answers = {kCritRetry, kCritAbort};
  fail(DosOp::create, EACCES);
  try {
    dos_create("NEW.TXT", 0);
    // Reached only if dos_create returned, which an abort must not let happen.
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.status, kCriticalAbortStatus);
    EXPECT_NE(e.status, 0);
  }
  EXPECT_EQ(int24_calls.size(), 2u);
}

void announce_cleanup() {
  // Written to stderr because the death test matches its pattern against what the child process
  // prints there.
  std::fputs("cleanup ran\n", stderr);
}

TEST_F(DosFiles, AbortRunsTheExitCleanupsAndEndsTheProcess) {
  int24_answers = {kCritAbort};
  fail(DosOp::write, EROFS);
  // The statement runs in a child process, so removing the hook there lets the real exit happen
  // while the test's own process keeps its hook. Other cleanups are cleared first, leaving the
  // announced one.
  EXPECT_EXIT(
      {
        set_exit_hook(nullptr);
        dos_clear_atexit();
        dos_atexit(announce_cleanup);
        perform(DosOp::write);
      },
      testing::ExitedWithCode(kCriticalAbortStatus), "cleanup ran");
}

TEST_F(DosFiles, IgnoreReportsTransfersAsDoneButFailsEverythingElse) {
  int24_answers = {kCritIgnore};
  fail(DosOp::write, EIO);
  // The full count is reported although nothing reached the file, as the next check shows.
  EXPECT_EQ(perform(DosOp::write), 3);
  EXPECT_EQ(contents("OLD.TXT"), "old contents");
  fail(DosOp::read, EIO);
  // The filler makes untouched bytes visible: an ignored read must overwrite the whole requested
  // length with zeros.
  char buf[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(dos_read(dos_open("OLD.TXT", kOpenRead), buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), std::string(4, '\0')) << "no stale bytes pass for data";
  fail(DosOp::create, EIO);
  // The handler answers "ignore" here too, but a create has no transfer to report as done, so the
  // answer counts as "fail".
  EXPECT_EQ(perform(DosOp::create), -kDosErrFailOnInt24);
}

TEST_F(DosFiles, WithoutAHandlerTheCallFails) {
  setvector(0x24, nullptr);
  fail(DosOp::write, EIO);
  EXPECT_EQ(perform(DosOp::write), -kDosErrFailOnInt24);
}

TEST_F(DosFiles, AFullDiskIsAShortWriteNotAnError) {
  fail(DosOp::write, ENOSPC);
  // None of the three bytes fitted, and a program learns of it from the count being less than it
  // asked for.
  EXPECT_EQ(perform(DosOp::write), 0);
  EXPECT_TRUE(int24_calls.empty());
}

TEST_F(DosFiles, TheHostsFullDeviceWritesNothing) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // With the host's root as drive C:, the DOS path reaches /dev/full, whose writes fail with a
  // genuine ENOSPC and need no injected fault.
  ASSERT_TRUE(dos_set_root("/"));
  int h = dos_open("C:\\DEV\\FULL", kOpenWrite);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "abc", 3), 0);
  EXPECT_TRUE(int24_calls.empty());
  dos_close(h);
}

TEST_F(DosFiles, AReadOnlyHostDirectoryIsAWriteProtectedDisk) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes through any permission";
  std::filesystem::create_directory(host("RO"));
  // Without write permission in the folder the host refuses the new file with EACCES, which for a
  // create means a write-protected disk and not a plain access error.
  chmod(host("RO").c_str(), 0555);
  EXPECT_EQ(dos_create("RO\\QM.CFG", 0), -kDosErrFailOnInt24);
  // Restored before the assertions, so that one that fails and leaves the test does not leave the
  // folder write-protected.
  chmod(host("RO").c_str(), 0755);
  ASSERT_EQ(int24_calls.size(), 1u);
  EXPECT_EQ(int24_calls[0].di, kCritWriteProtected);
}

// Only files are opened, created over, replaced or deleted; the rest is refused at once.
TEST_F(DosFiles, NonFilesAreRefusedWithoutBlockingAndLeftAsTheyAre) {
  // Opening a FIFO normally waits for the other end. Nothing opens it here, so an open that blocks
  // would show as a test that hangs.
  ASSERT_EQ(mkfifo(host("PIPE").c_str(), 0644), 0);
  std::filesystem::create_directory(host("DIR"));
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path is a small fixed array; a long temporary folder name would overrun it in the copy
  // below. Strictly less leaves room for the NUL.
  ASSERT_LT(host("SOCK").size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, host("SOCK").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::filesystem::create_symlink(host("PIPE"), host("LINK"));
  for (const char* name : {"PIPE", "DIR", "SOCK", "LINK"}) {
    // symlink_status does not follow links, so for LINK the type compared afterwards is that of
    // the link and not of the pipe behind it.
    const auto type = std::filesystem::symlink_status(host(name)).type();
    EXPECT_EQ(dos_open(name, kOpenRead), -kDosErrAccessDenied) << name;
    EXPECT_EQ(dos_open(name, kOpenWrite), -kDosErrAccessDenied) << name;
    EXPECT_EQ(dos_create(name, 0), -kDosErrAccessDenied) << name;
    // Opening and creating over LINK lead to the pipe and are refused as it is. Replacing or
    // deleting by way of the link is not part of this check.
    if (std::string(name) != "LINK") {
      EXPECT_EQ(dos_replace("OLD.TXT", name), -kDosErrAccessDenied) << name;
      EXPECT_EQ(dos_unlink(name), -kDosErrAccessDenied) << name;
    }
    EXPECT_EQ(std::filesystem::symlink_status(host(name)).type(), type) << name;
  }
  EXPECT_EQ(contents("OLD.TXT"), "old contents");
  EXPECT_TRUE(int24_calls.empty());
  close(sock);
}

TEST_F(DosFiles, CharacterDevicesOpenAsDevicesAndFilesAsFilesOfDriveC) {
  const int file = dos_open("OLD.TXT", kOpenRead);
  ASSERT_GE(file, 0);
  EXPECT_EQ(dos_device_info(file), 2);
  Regs r;
  r.ax = 0x4400;
  r.bx = 1;
  intcall(0x21, r);
  EXPECT_FALSE(r.carry);
  // This holds wherever the test's output goes, since a standard handle counts as a device even
  // when it is redirected to a file.
  EXPECT_EQ(r.dx & kDevInfoDevice, kDevInfoDevice) << "standard output is a device";
  // 19 is the last number in the table, so it is refused for having nothing open and not for being
  // out of range.
  EXPECT_EQ(dos_device_info(19), -kDosErrInvalidHandle);
  ASSERT_TRUE(dos_set_root("/"));
  const int null = dos_open("C:\\DEV\\NULL", kOpenRead);
  ASSERT_GE(null, 0);
  EXPECT_EQ(dos_device_info(null), kDevInfoDevice);
}

TEST_F(DosFiles, ReplaceKeepsThePermissionsOfTheReplacedFile) {
  chmod(host("OLD.TXT").c_str(), 0640);
  const int h = dos_create("NEW.TXT", 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(dos_write(h, "new", 3), 3);
  dos_close(h);
  ASSERT_EQ(dos_replace("NEW.TXT", "OLD.TXT"), 0);
  EXPECT_EQ(contents("OLD.TXT"), "new");
  struct stat st;
  ASSERT_EQ(stat(host("OLD.TXT").c_str(), &st), 0);
  // The mask drops the file type from st_mode and keeps the permission bits along with
  // set-user-ID, set-group-ID and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Run as root (sudo in a user's folder), a replacement goes back to the replaced file's owner
// and group with its mode, set-user-ID bit included: in the same folder, and across file
// systems (a link to /dev/shm), where a copy replaces it.
TEST_F(DosFiles, ReplaceRunAsRootKeepsTheOwnerAndGroupOfTheReplacedFile) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  std::vector<std::string> targets = {host("OWN.TXT")};
  char tmpl[] = "/dev/shm/qm-dos-XXXXXX";
  // mkdtemp writes the name it made into tmpl. Where there is no /dev/shm or the folder cannot be
  // made, the test goes on with the one target in the fixture's folder.
  if (std::filesystem::is_directory("/dev/shm") && mkdtemp(tmpl))
    targets.push_back(std::string(tmpl) + "/OWN.TXT");
  for (const std::string& target : targets) {
    { std::ofstream(target, std::ios::binary) << "old"; }
    ASSERT_EQ(chown(target.c_str(), 4321, 4322), 0);
    // Set after the owner because chown can clear the set-user-ID bit. dos_replace faces the same
    // order when it passes both on.
    ASSERT_EQ(chmod(target.c_str(), 04750), 0);
    // In the second round the DOS name becomes a link to the file on the other file system; the
    // file left by the first round has to make way for it.
    if (target != host("OWN.TXT")) {
      std::filesystem::remove(host("OWN.TXT"));
      std::filesystem::create_symlink(target, host("OWN.TXT"));
    }
    const int h = dos_create("NEW.TXT", 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(dos_write(h, "new", 3), 3);
    dos_close(h);
    ASSERT_EQ(dos_replace("NEW.TXT", "OWN.TXT"), 0) << target;
    EXPECT_EQ(e_contents(target), "new") << target;
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u) << target;
    EXPECT_EQ(st.st_gid, 4322u) << target;
    EXPECT_EQ(st.st_mode & 07777, 04750u) << target;
  }
  // A second target means mkdtemp succeeded, so tmpl names a folder this test made.
  if (targets.size() > 1) std::filesystem::remove_all(tmpl);
}

// Each place a link may lead: another folder of the same disk, and another file system
// (/dev/shm), where the new text is copied beside the target before it is renamed.
TEST_F(DosFiles, ReplaceKeepsALinkAndReplacesTheFileItLeadsTo) {
  std::vector<std::string> folders = {root + "/elsewhere"};
  if (std::filesystem::is_directory("/dev/shm")) {
    char tmpl[] = "/dev/shm/qm-dos-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folders.push_back(tmpl);
  }
  for (const std::string& folder : folders) {
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/QM.CFG";
    { std::ofstream(target, std::ios::binary) << "old"; }
    chmod(target.c_str(), 0600);
    // Removes the link of the round before; in the first round there is none, and remove does not
    // mind.
    std::filesystem::remove(host("QM.CFG"));
    std::filesystem::create_symlink(target, host("QM.CFG"));
    const int h = dos_create("NEW.TXT", 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(dos_write(h, "new", 3), 3);
    dos_close(h);
    ASSERT_EQ(dos_replace("NEW.TXT", "QM.CFG"), 0) << folder;
    EXPECT_TRUE(std::filesystem::is_symlink(host("QM.CFG"))) << folder;
    EXPECT_EQ(e_contents(target), "new") << folder;
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << folder;
    EXPECT_FALSE(exists("NEW.TXT")) << folder;
    // Across file systems a temporary copy is made beside the target. Counting the entries shows
    // that it was renamed into place and not left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1)
        << folder << ": nothing but the target is left";
  }
  if (folders.size() > 1) std::filesystem::remove_all(folders[1]);
  std::filesystem::remove(host("QM.CFG"));
  // A link without a target gives nothing to replace. The call must fail and neither turn the link
  // into a file nor create the file it points to.
  std::filesystem::create_symlink(root + "/nowhere", host("QM.CFG"));
  const int h = dos_create("NEW.TXT", 0);
  ASSERT_GE(h, 0);
  dos_close(h);
  EXPECT_LT(dos_replace("NEW.TXT", "QM.CFG"), 0) << "a link that leads nowhere";
  EXPECT_TRUE(std::filesystem::is_symlink(host("QM.CFG")));
  EXPECT_FALSE(std::filesystem::exists(root + "/nowhere"));
}

TEST_F(DosFiles, CreateUniqueGivesANewNameAndTouchesNothingElse) {
  std::filesystem::create_directory(host("SUB"));
  std::set<std::string> names;
  // The four shapes of a directory: the current one, one that ends in a backslash, one that needs
  // a backslash added, and a bare drive whose colon must not get one.
  for (const char* dir : {"", "C:\\SUB\\", "SUB", "C:"}) {
    for (int i = 0; i < 20; ++i) {
      char path[64];
      std::strcpy(path, dir);
      const int h = dos_create_unique(path, 0);
      ASSERT_GE(h, 0) << dir;
      // The last 12 characters are the name: 8 digits, the dot and 3 for the extension.
      const std::string whole = path, name = whole.substr(whole.size() - 12);
      const std::string before = whole.substr(0, whole.size() - 12);
      EXPECT_TRUE(before == dir || before == std::string(dir) + "\\") << path;
      EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{8}\\.\\$\\$\\$"))) << path;
      // The set is kept across the directories, so all 80 names must differ, including those in
      // separate folders where equal ones would not collide.
      EXPECT_TRUE(names.insert(name).second) << "a second file named " << name;
      EXPECT_EQ(dos_write(h, "x", 1), 1);
      dos_close(h);
      std::string hostpath;
      ASSERT_EQ(dos_resolve(path, &hostpath), 0);
      EXPECT_EQ(e_contents(hostpath), "x") << path;
    }
  }
  char missing[64] = "C:\\NOWHERE\\";
  EXPECT_EQ(dos_create_unique(missing, 0), -kDosErrPathNotFound);
  // On failure the path is as the caller passed it, without a half-made name at its end.
  EXPECT_STREQ(missing, "C:\\NOWHERE\\");

  char buf[64] = "C:\\";
  Regs r;
  r.ax = 0x5a00;
  r.cx = 0;
  r.ptr = buf;
  intcall(0x21, r);
  ASSERT_FALSE(r.carry);
  // The service writes the name into the caller's buffer: the 3 characters of "C:\" plus the 12 of
  // the name.
  EXPECT_EQ(std::strlen(buf), 3 + 12u) << buf;
  EXPECT_EQ(dos_close(r.ax), 0);
}

// The same seed gives the same names, so a file can be put in the way of the next one: it is
// passed over, never opened.
TEST_F(DosFiles, CreateUniquePassesOverAFileThatHasTheNextName) {
  // Taking the array by reference fixes its size at 64, enough for the name and its NUL after an
  // empty path, which stands for the current directory.
  const auto create = [](char(&path)[64]) {
    path[0] = '\0';
    const int h = dos_create_unique(path, 0);
    EXPECT_GE(h, 0);
    return h;
  };
  char first[64], again[64];
  dos_seed_unique_names(0x5eed);
  dos_close(create(first));
  ASSERT_EQ(dos_unlink(first), 0);
  makefile(first, "the user's");
  // Starting over from the same seed makes the first name tried the one the user's file now has,
  // so the call must move on to another.
  dos_seed_unique_names(0x5eed);
  const int h = create(again);
  EXPECT_STRNE(again, first);
  EXPECT_EQ(dos_write(h, "x", 1), 1);
  dos_close(h);
  EXPECT_EQ(contents(first), "the user's");
  EXPECT_EQ(contents(again), "x");
  // Goes back to seeding from the process id and the clock, so that tests run after this one do
  // not continue the fixed sequence.
  dos_seed_unique_names(0);
}

}  // namespace
