// The BIOS keyboard: the ring, peeking and reading, and Ctrl-Break.
#include "pc/bios/keyboard.h"

#include <gtest/gtest.h>

#include <deque>

#include "pc/bios/timer.h"
#include "pc/bios/timer_fake.h"
#include "pc/host.h"
#include "pc/hw/memory.h"
#include "pc/machine.h"

namespace {

// Drives the keyboard through INT 16h and compares the answers with the ring words in the BIOS
// data area. Keys enter by bios_key_press, either directly or from a fake front end or clock hook
// while the BIOS waits. The fake clock makes those waits measurable without real time passing, and
// the recorded pump timeouts show how long each empty poll was willing to wait.
uint16_t bda(uint16_t off) {
  return peekw(kBiosDataSeg, off);
}

Regs int16(uint8_t function) {
  Regs r;
  r.set_ah(function);
  intcall(0x16, r);
  return r;
}

class BiosKeyboard : public ::testing::Test {
 protected:
  void SetUp() override { machine_reset(); }
  // Front ends are locals of the tests, so the host pointer must be dropped before the next test
  // runs.
  void TearDown() override {
    set_host(nullptr);
    setvector(0x1b, nullptr);
  }
  // As a member it is built before SetUp runs, so the machine reset already happens under the fake
  // clock.
  ScopedFakeClock fake;
};

TEST_F(BiosKeyboard, KeysGoIntoTheRingBehindTheTail) {
  ASSERT_TRUE(bios_key_press(0x1e, 'a'));
  ASSERT_TRUE(bios_key_press(0x53, 0x00));
  EXPECT_EQ(bda(kKbdHeadOff), 0x1e);
  // Two keys of two bytes each move the tail from 1Eh to 22h, while the head stays on the first.
  EXPECT_EQ(bda(kKbdTailOff), 0x22);
  EXPECT_EQ(bda(0x1e), 0x1e61);
  EXPECT_EQ(bda(0x20), 0x5300);
  EXPECT_EQ(bda(kKbdStartPtrOff), 0x1e);
  EXPECT_EQ(bda(kKbdEndPtrOff), 0x3e);
}

TEST_F(BiosKeyboard, PeekLeavesTheKeyAndReadRemovesIt) {
  bios_key_press(0x1e, 'a');
  bios_key_press(0x53, 0x00);
  for (int i = 0; i < 2; ++i) {
    Regs peek = int16(0x01);
    EXPECT_FALSE(peek.carry);
    EXPECT_EQ(peek.ax, 0x1e61);
  }
  EXPECT_EQ(int16(0x00).ax, 0x1e61);
  EXPECT_EQ(int16(0x00).ax, 0x5300);
  Regs empty = int16(0x01);
  EXPECT_TRUE(empty.carry);
  EXPECT_EQ(empty.ax, 0);
  EXPECT_EQ(bda(kKbdHeadOff), bda(kKbdTailOff));
}

// Pushes and pops in an uneven rhythm so head and tail wrap many times, against a deque.
TEST_F(BiosKeyboard, RingWrapsAndHoldsFifteenKeys) {
  std::deque<uint16_t> model;
  // Counting up gives every pushed word its own value, so a lost or reordered key shows up in the
  // comparison.
  uint16_t next = 1;
  for (int round = 0; round < 40; ++round) {
    // A round pushes 1 to 7 keys and takes at most 5. On average 4 go in and 3 come out, so the
    // ring fills up and refusals are tested as well as wraps.
    for (int i = 0; i < 1 + round % 7; ++i, ++next) {
      bool stored = bios_key_press(next >> 8, next & 0xff);
      EXPECT_EQ(stored, model.size() < 15) << "round " << round;
      if (stored) model.push_back(next);
    }
    EXPECT_EQ(bios_keys_waiting(), static_cast<int>(model.size()));
    for (int i = 0; i < 1 + round % 5 && !model.empty(); ++i) {
      EXPECT_EQ(int16(0x00).ax, model.front()) << "round " << round;
      model.pop_front();
    }
    uint16_t head = bda(kKbdHeadOff), tail = bda(kKbdTailOff);
    EXPECT_TRUE(head >= 0x1e && head < 0x3e && head % 2 == 0) << head;
    EXPECT_TRUE(tail >= 0x1e && tail < 0x3e && tail % 2 == 0) << tail;
  }
}

TEST_F(BiosKeyboard, FullWhenTheTailWouldWrapOntoTheHead) {
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(bios_key_press(0x10, 'q'));
  // 15 words of two bytes put the tail at 1Eh + 1Eh = 3Ch. One more step would wrap it to 1Eh,
  // where the head still is.
  EXPECT_EQ(bda(kKbdTailOff), 0x3c);
  EXPECT_FALSE(bios_key_press(0x11, 'w'));
  // Taking one key moves the head to 20h, which frees exactly one slot.
  int16(0x00);
  ASSERT_TRUE(bios_key_press(0x11, 'w'));  // the last word, 003Ch
  EXPECT_EQ(bda(kKbdTailOff), 0x1e);
  EXPECT_FALSE(bios_key_press(0x12, 'e'));  // 001Eh is the head now
}

int breaks_seen;
uint16_t tail_seen_by_break;
void count_break(Regs&) {
  ++breaks_seen;
  // The tail is noted inside the handler because bios_ctrl_break stores the zero word after INT
  // 1Bh returns, which moves it again.
  tail_seen_by_break = bda(kKbdTailOff);
}

TEST_F(BiosKeyboard, CtrlBreakEmptiesTheRingCallsInt1bAndStoresTheZeroWord) {
  breaks_seen = 0;
  setvector(0x1b, count_break);
  bios_key_press(0x1e, 'a');
  bios_key_press(0x1e, 'a');
  bios_ctrl_break();
  EXPECT_EQ(breaks_seen, 1);
  // The head still marks the ring's start here, since storing the zero word moved only the tail.
  EXPECT_EQ(tail_seen_by_break, bda(kKbdHeadOff)) << "the ring is emptied before INT 1Bh";
  EXPECT_EQ(peekb(kBiosDataSeg, kBiosBreakOff) & 0x80, 0x80);
  ASSERT_EQ(bios_keys_waiting(), 1);
  Regs peek = int16(0x01);
  EXPECT_FALSE(peek.carry) << "a key word is waiting";
  EXPECT_EQ(peek.ax, 0x0000);
}

TEST_F(BiosKeyboard, EmptyPeekSleepsBrieflyWithoutAFrontEnd) {
  int16(0x01);
  EXPECT_EQ(fake.clock.sleeps(), 1u);
  EXPECT_EQ(fake.clock.now_us(), kKbdIdleSleepUs);
  bios_key_press(0x1c, 0x0d);
  int16(0x01);
  EXPECT_EQ(fake.clock.sleeps(), 1u) << "no wait when a key is there";
}

// Types one space during the pump whose number is keys_after. The test is for equality, so later
// pumps deliver nothing more.
class TypingHost final : public HostEvents {
 public:
  void pump(int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    if (timeouts.size() == keys_after) bios_key_press(0x39, ' ');
  }
  size_t keys_after = 1;
  std::vector<int> timeouts;
};

TEST_F(BiosKeyboard, EmptyPeekPumpsTheFrontEndAndSeesWhatItDelivered) {
  TypingHost h;
  set_host(&h);
  Regs peek = int16(0x01);
  EXPECT_FALSE(peek.carry);
  EXPECT_EQ(peek.ax, 0x3920);
  EXPECT_EQ(h.timeouts, std::vector<int>{0}) << "the first empty poll only takes in events";
  EXPECT_EQ(fake.clock.sleeps(), 0u);
}

// A front end that lets the machine clock run for as long as it may wait.
class WaitingHost final : public HostEvents {
 public:
  explicit WaitingHost(FakeClock& c) : clock(c) {}
  void pump(int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    // Machine time has to pass here, or the loop in delay() would never reach its end.
    if (timeout_ms > 0) clock.advance_us(uint64_t(timeout_ms) * 1000);
  }
  FakeClock& clock;
  std::vector<int> timeouts;
};

TEST_F(BiosKeyboard, AnEmptyPollWaitsAsLongAsWhatTheProgramDoesBetweenPollsAllows) {
  // One second in, the next tick (19) comes at 1,043,571 us: 44 ms rounded up.
  constexpr int untiltick = 44;
  struct Case {
    const char* steps;  // p: empty poll, t: tick count read, d: delay(50), k: a key taken
    std::vector<int> timeouts;
  };
  // The first poll of a run gets 0. In "pdpdp" each 50 is the pump made by delay() itself, and the
  // poll after it gets 0 because the delay has already waited.
  const Case cases[] = {
      {"ppp", {0, kNoDeadline, kNoDeadline}},       // a menu waiting for a key
      {"tptptp", {0, untiltick, untiltick}},        // the editor's blink
      {"pdpdp", {0, 50, 0, 50, 0}},                 // the picker's spinner
      {"ppkpp", {0, kNoDeadline, 0, kNoDeadline}},  // a key starts a new run of polls
      {"pptp", {0, kNoDeadline, untiltick}},        // a tick read later on
  };
  for (const Case& c : cases) {
    machine_reset();
    fake.clock.set_us(1000000);
    WaitingHost h(fake.clock);
    set_host(&h);
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'p':
          EXPECT_TRUE(int16(0x01).carry);
          break;
        case 't':
          bios_ticks();
          break;
        case 'd':
          delay(50);
          break;
        case 'k':
          bios_key_press(0x1c, 0x0d);
          // Taking the key ends the run of polls, so the next p gets 0 again even though nothing
          // else happened in between.
          EXPECT_EQ(int16(0x00).ax, 0x1c0d);
          break;
      }
      fake.clock.set_us(1000000);  // each step starts at the same time
    }
    EXPECT_EQ(h.timeouts, c.timeouts) << c.steps;
    set_host(nullptr);
  }
}

TEST_F(BiosKeyboard, ReadingWithNothingTypedWaitsWithoutADeadline) {
  TypingHost h;
  // The first pump brings no key, so the read has to go back and wait a second time, again without
  // a deadline.
  h.keys_after = 2;
  set_host(&h);
  EXPECT_EQ(int16(0x00).ax, 0x3920);
  EXPECT_EQ(h.timeouts, (std::vector<int>{kNoDeadline, kNoDeadline}));
}

TEST_F(BiosKeyboard, ReadWaitsForTheFrontEnd) {
  TypingHost h;
  h.keys_after = 4;
  set_host(&h);
  EXPECT_EQ(int16(0x00).ax, 0x3920);
  EXPECT_EQ(h.timeouts.size(), 4u);
}

TEST_F(BiosKeyboard, ReadWaitsOnTheClockWithoutAFrontEnd) {
  // The key arrives during the fifth sleep, so the read returns after five sleeps of 1000 us each.
  fake.clock.on_sleep = [&] {
    if (fake.clock.sleeps() == 5) bios_key_press(0x01, 0x1b);
    ASSERT_LT(fake.clock.sleeps(), 100u) << "the wait does not end";
  };
  EXPECT_EQ(int16(0x00).ax, 0x011b);
  EXPECT_EQ(fake.clock.now_us(), 5 * kKbdIdleSleepUs);
}

TEST_F(BiosKeyboard, AMovedRingIsUsedAndANonsenseOneIgnored) {
  struct Case {
    uint16_t start, end;
    uint16_t expected_first_slot;
  };
  const Case cases[] = {
      {0x1e, 0x3e, 0x1e},  // standard
      {0x40, 0x50, 0x40},  // a program's own, smaller ring (still in the 0040h segment)
      {0x3f, 0x4f, 0x1e},  // odd start: falls back to the standard ring
      {0x30, 0x30, 0x1e},  // empty
  };
  for (const Case& c : cases) {
    pokew(kBiosDataSeg, kKbdStartPtrOff, c.start);
    pokew(kBiosDataSeg, kKbdEndPtrOff, c.end);
    // Head and tail are moved along with the bounds, because a key is stored at the tail word and
    // not at the ring's start. For the refused bounds they point into the standard ring that the
    // BIOS falls back to.
    pokew(kBiosDataSeg, kKbdHeadOff, c.expected_first_slot);
    pokew(kBiosDataSeg, kKbdTailOff, c.expected_first_slot);
    bios_key_press(0x2c, 'z');
    EXPECT_EQ(bda(c.expected_first_slot), 0x2c7a) << std::hex << c.start;
    EXPECT_EQ(int16(0x00).ax, 0x2c7a);
  }
}

}  // namespace
