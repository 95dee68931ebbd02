// The INT 21h services: vectors, Ctrl-Break checking, the one drive and unknown functions.
#include "pc/dos/dos.h"

#include <gtest/gtest.h>

#include "pc/dos/errors.h"
#include "pc/machine.h"

namespace {

// The high byte of `ax` is the function and the low byte its argument: 0x251b sets vector 1Bh.
Regs int21(uint16_t ax, uint16_t dx = 0, InterruptHandler handler = nullptr) {
  Regs r;
  r.ax = ax;
  r.dx = dx;
  r.handler = handler;
  intcall(0x21, r);
  return r;
}

// Its address is all that matters; the tests compare it and do not call it.
void some_handler(Regs&) {}

TEST(DosServices, SetAndGetInterruptVectors) {
  machine_reset();
  EXPECT_EQ(int21(0x351b).handler, nullptr);
  int21(0x251b, 0, some_handler);
  EXPECT_EQ(getvector(0x1b), some_handler);
  EXPECT_EQ(int21(0x351b).handler, some_handler);
  EXPECT_EQ(int21(0x3524).handler, nullptr) << "only vector 1Bh changed";
  int21(0x251b, 0, nullptr);
  EXPECT_EQ(getvector(0x1b), nullptr);
}

TEST(DosServices, CtrlBreakCheckingStartsOffAndCanBeSet) {
  machine_reset();
  EXPECT_EQ(int21(0x3300).dl(), 0);
  int21(0x3301, 1);
  EXPECT_TRUE(dos_break_checking());
  EXPECT_EQ(int21(0x3300).dl(), 1);
  int21(0x3301, 0);
  EXPECT_EQ(int21(0x3300).dl(), 0);
  // Subfunction 07h is neither get nor set, so it fails with carry.
  EXPECT_TRUE(int21(0x3307).carry);
  // Checking is turned on first, or the expectation after the reset would hold even if the reset
  // did nothing.
  int21(0x3301, 1);
  machine_reset();
  EXPECT_FALSE(dos_break_checking()) << "a reset turns it off again";
}

TEST(DosServices, DriveCIsTheOnlyDrive) {
  machine_reset();
  EXPECT_EQ(int21(0x1900).al(), kDosCurrentDrive);
  // DL = 0 asks for drive A:, yet the next call still finds C: current.
  EXPECT_EQ(int21(0x0e00, 0x0000).al(), 3);
  EXPECT_EQ(int21(0x1900).al(), kDosCurrentDrive);
}

TEST(DosServices, UnknownFunctionsFail) {
  machine_reset();
  Regs r = int21(0x7f00);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, kDosErrInvalidFunction);
}

}  // namespace
