// The headless front end: keys one at a time, snaps, waits and the end of the script.
#include "pc/frontend/headless.h"

#include <gtest/gtest.h>

#include "pc/bios/keyboard.h"
#include "pc/bios/timer_fake.h"
#include "pc/bios/video.h"
#include "pc/dos/exit.h"
#include "pc/machine.h"

namespace {

// Carries the status that the front end ended the run with, so that a test can check it after the
// stack has unwound.
struct ProgramEnded {
  int status;
};
// Exit code does not expect to come back from the hook, so this throws instead of returning: the
// exception unwinds out of the interrupt call and the pumping inside it, up to the test's own
// catch.
[[noreturn]] void throwonexit(int status) {
  throw ProgramEnded{status};
}

// A parse error fails the test but does not stop it; the caller then gets an empty list.
std::vector<ScriptItem> script(const char* text) {
  std::vector<ScriptItem> items;
  std::string error;
  EXPECT_TRUE(parsekeyscript(text, &items, &error)) << error;
  return items;
}

// Function 00h of INT 16h takes the next key and returns its scan code in AH and its ASCII byte in
// AL: 0x1e61 is scan code 1Eh with 'a'.
uint16_t nextkey() {
  Regs r;
  r.ax = 0x0000;
  intcall(0x16, r);
  return r.ax;
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_reset();
    video_reset(VideoCard::vga);
    set_exit_hook(throwonexit);
  }
  void TearDown() override {
    // The front end is a local of the test body and is already gone here, so the pointer to it
    // must not outlive the test.
    set_host(nullptr);
    set_exit_hook(nullptr);
  }
  ScreenKeeper screen;
};

TEST_F(HeadlessTest, TypesOneKeyEachTimeTheProgramFindsTheBufferEmpty) {
  HeadlessFrontend fe(script("\"ab\" Enter"), &screen);
  set_host(&fe);
  fe.pump(3);
  EXPECT_EQ(bios_keys_waiting(), 1);
  fe.pump(3);  // the program has not read the key yet: nothing more is typed
  EXPECT_EQ(bios_keys_waiting(), 1);
  EXPECT_EQ(nextkey(), 0x1e61);
  EXPECT_EQ(nextkey(), 0x3062);  // INT 16h waits, pumping the front end
  EXPECT_EQ(nextkey(), 0x1c0d);
  EXPECT_EQ(fe.remaining(), 0u);
}

TEST_F(HeadlessTest, ARunOutScriptEndsTheProgramInsteadOfWaiting) {
  HeadlessFrontend fe(script("Esc"), &screen);
  set_host(&fe);
  EXPECT_EQ(nextkey(), 0x011b);
  // No run ends with -1, so this value shows up if the key wait returns without ending the run.
  int status = -1;
  try {
    nextkey();
  } catch (const ProgramEnded& e) {
    status = e.status;
  }
  EXPECT_EQ(status, kScriptExhaustedStatus);
}

TEST_F(HeadlessTest, WithoutAScriptTheFirstWaitEndsTheRunSuccessfully) {
  HeadlessFrontend fe({}, &screen, ScriptEnd::success);
  set_host(&fe);
  int status = -1;
  try {
    nextkey();
  } catch (const ProgramEnded& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
}

TEST_F(HeadlessTest, AFailedSnapIsReportedAndTheRunGoesOn) {
  HeadlessFrontend fe(script("snap /nonexistent-dir/x.png Enter"), &screen);
  set_host(&fe);
  EXPECT_EQ(nextkey(), 0x1c0d) << "the key after the failed snap still comes";
  dos_clear_atexit();
}

TEST_F(HeadlessTest, WaitLetsMachineTimePassBeforeTheNextKey) {
  ScopedFakeClock fake;
  FakeClock& clock = fake.clock;
  HeadlessFrontend fe(script("wait 500 Enter"), &screen);
  set_host(&fe);
  const uint64_t start = clock.now_us();
  EXPECT_EQ(nextkey(), 0x1c0d);
  // The script counts milliseconds and the clock microseconds, hence 500 * 1000. Only the lower
  // bound is checked, since a pump may step past the due time.
  EXPECT_GE(clock.now_us() - start, 500000u);
}

TEST_F(HeadlessTest, CtrlBreakRaisesTheBreakVector) {
  // A lambda without captures can reach only a static counter. It is reset by hand because it
  // keeps its value when the test is repeated in one process.
  static int breaks;
  breaks = 0;
  setvector(0x1b, [](Regs&) { ++breaks; });
  HeadlessFrontend fe(script("Ctrl-Break"), &screen);
  set_host(&fe);
  fe.pump(3);
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(bios_keys_waiting(), 1);  // the all-zero key word
}

}  // namespace
