// Program exit: the hook, the clean-ups in order, their bound and the failure status.
#include "pc/dos/exit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "pc/cpu.h"
#include "pc/machine.h"

namespace {

struct ProgramEnded {
  int status;
};
// Throwing keeps the rule that a hook must not return: it unwinds out of dos_exit before the
// default exit can end the test process.
[[noreturn]] void throw_on_exit(int status) {
  throw ProgramEnded{status};
}

int ended_with(void (*program)()) {
  set_exit_hook(throw_on_exit);
  // This value survives when `program` returns without exiting, so it matches none of the expected
  // statuses.
  int status = -1;
  try {
    program();
  } catch (const ProgramEnded& e) {
    status = e.status;
  }
  set_exit_hook(nullptr);
  return status;
}

TEST(DosExit, TheHookSeesEveryExit) {
  machine_reset();
  EXPECT_EQ(ended_with([] { dos_exit(0); }), 0);
  EXPECT_EQ(ended_with([] { dos_exit(255); }), 255);
  EXPECT_EQ(ended_with([] {
              Regs r;
              // AH = 4Ch and AL = 3 take the interrupt path, which needs the INT 21h vector that
              // the reset puts in place.
              r.ax = 0x4c03;
              intcall(0x21, r);
            }),
            3);
}

// The text goes to stderr because that is the stream a gtest death test matches.
void first() {
  std::fputs("first registered\n", stderr);
}
void second() {
  std::fputs("second registered\n", stderr);
}

TEST(DosExitDeathTest, DefaultExitRunsCleanupsLastFirstThenEndsWithTheStatus) {
  // The statement runs in a child process, so its registrations and its exit leave the test
  // process alone.
  EXPECT_EXIT(
      {
        dos_clear_atexit();
        dos_atexit(first);
        dos_atexit(second);
        dos_exit(7);
      },
      testing::ExitedWithCode(7), "second registered\nfirst registered\n");
}

TEST(DosExit, CleanupListIsBounded) {
  dos_clear_atexit();
  // The same function may fill all the slots, as duplicates are not merged.
  for (int i = 0; i < kMaxExitCleanups; ++i) EXPECT_TRUE(dos_atexit(first));
  EXPECT_FALSE(dos_atexit(first));
  dos_clear_atexit();
}

TEST(DosExitDeathTest, AFailureStatusReplacesOnlyASuccessfulEnd) {
  struct Case {
    int status, ends;
  } cases[] = {{0, 1}, {3, 3}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          dos_clear_atexit();
          dos_atexit([] { dos_set_failure_status(1); });  // as a failed final snapshot does
          dos_exit(c.status);
        },
        testing::ExitedWithCode(c.ends), "")
        << c.status;
  }
  // The failure status is set before the clearing, so ending with 0 shows that it was forgotten.
  EXPECT_EXIT(
      {
        dos_set_failure_status(1);
        dos_clear_atexit();
        dos_exit(0);
      },
      testing::ExitedWithCode(0), "")
      << "cleared with the clean-ups";
}

}  // namespace
