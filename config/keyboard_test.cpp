// The keyboard layer: key codes, waiting and polling reads, the flush and Ctrl-Break.
#include "config/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "pc/bios/keyboard.h"
#include "pc/bios/timer_fake.h"
#include "pc/hw/memory.h"
#include "pc/machine.h"

namespace {

// Drives the key layer against the emulated BIOS and its keyboard ring buffer, which is empty when
// the head and tail offsets are equal. When a waiting getkey sleeps on the fake clock, the fixture
// runs the actions registered for that sleep number, so keys and Ctrl-Break arrive at a known
// point of the wait. Actions must therefore be registered before getkey is called.
uint16_t head() {
  return peekw(kBiosDataSeg, kKbdHeadOff);
}
uint16_t tail() {
  return peekw(kBiosDataSeg, kKbdTailOff);
}

class KeyLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_reset();
    breakflag = 0;
    fake.clock.on_sleep = [this] {
      // An action must not call during_wait, because push_back could move the vector while this
      // loop walks it.
      for (auto& e : events) {
        if (e.first == fake.clock.sleeps()) e.second();
      }
      // A wait that never ends fails the test instead of hanging it.
      if (fake.clock.sleeps() == 10000) {
        ADD_FAILURE() << "getkey kept waiting";
        // Removes any word stuck at the head, so that the Esc pressed next is what getkey finds
        // and returns.
        flushkeys();
        bios_key_press(0x01, 0x1b);
      }
    };
  }
  void TearDown() override {
    unhookbreak();
    breakflag = 0;
  }
  // Runs `action` while getkey waits, at its `sleeps`-th idle wait.
  void during_wait(uint64_t sleeps, std::function<void()> action) {
    events.push_back({sleeps, std::move(action)});
  }
  ScopedFakeClock fake;
  std::vector<std::pair<uint64_t, std::function<void()>>> events;
};

TEST_F(KeyLayer, KeyCodes) {
  struct Case {
    uint8_t scan, ascii;
    int16_t code;
  };
  // A non-zero ASCII byte is sign-extended, so 0xb0 gives -80; a zero one gives 256 plus the scan
  // code, so 0x3b gives 315.
  const Case cases[] = {
      {0x1c, 0x0d, kKeyEnter},  {0x01, 0x1b, kKeyEsc},  {0x47, 0x00, kKeyHome},
      {0x48, 0x00, kKeyUp},     {0x4b, 0x00, kKeyLeft}, {0x4d, 0x00, kKeyRight},
      {0x4f, 0x00, kKeyEnd},    {0x50, 0x00, kKeyDown}, {0x52, 0x00, kKeyInsert},
      {0x53, 0x00, kKeyDelete}, {0x1f, 'S', 83},        {0x1e, 'a', 'a'},
      {0x15, 0x19, 25},         {0x00, 0xb0, -80},      {0x00, 0xff, -1},
      {0x3b, 0x00, 256 + 0x3b},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(bios_key_press(c.scan, c.ascii));
    EXPECT_EQ(readkey(), c.code) << std::hex << int{c.scan};
  }
}

TEST_F(KeyLayer, DeleteAndTheLetterSShareTheirLowByte) {
  bios_key_press(0x53, 0x00);
  bios_key_press(0x1f, 'S');
  int16_t del = getkey(0), s = getkey(0);
  EXPECT_EQ(del, 339);
  EXPECT_EQ(s, 83);
  // 339 is 0x153 and 83 is 0x53: code that kept only the low byte would take Delete for S.
  EXPECT_EQ(del & 0xff, s & 0xff);
}

TEST_F(KeyLayer, WaitingGetkeyWaitsForAKey) {
  during_wait(3, [] { bios_key_press(0x2d, 'x'); });
  EXPECT_EQ(getkey(0), 'x');
  EXPECT_EQ(fake.clock.sleeps(), 3u);
  EXPECT_EQ(head(), tail());
}

TEST_F(KeyLayer, CtrlBreakWhileWaitingNeverReachesTheCaller) {
  hookbreak();
  bios_key_press(0x1e, 'a');  // typed ahead, then thrown away with the break
  // getkey looks at the key word before the flag, so the zero word of Ctrl-Break must lie ahead of
  // 'b'. The flush that follows then drops both.
  during_wait(2, [] {
    bios_ctrl_break();
    bios_key_press(0x30, 'b');  // typed before the wait loop saw the flag
  });
  // Arrives three sleeps after the second break, when the buffer is empty and the flag cleared, so
  // it is the first key the caller sees.
  during_wait(5, [] { bios_key_press(0x2e, 'c'); });
  bios_ctrl_break();
  EXPECT_EQ(breakflag, 1);
  EXPECT_EQ(getkey(0), 'c');
  EXPECT_EQ(breakflag, 0);
  EXPECT_EQ(head(), tail());
}

TEST_F(KeyLayer, CtrlBreakWhilePollingGivesNoKeyAndIsThrownAway) {
  hookbreak();
  bios_ctrl_break();
  EXPECT_EQ(breakflag, 1);
  // Polling takes only words above 0, so the zero word leads to a flush. It doesn't clear
  // breakflag, which stays 1 and doesn't disturb the next poll.
  EXPECT_EQ(getkey(1), kNoKey);
  EXPECT_EQ(head(), tail()) << "the Ctrl-Break word is gone";
  bios_key_press(0x1c, 0x0d);
  EXPECT_EQ(getkey(1), kKeyEnter);
}

TEST_F(KeyLayer, PollingAnEmptyBufferGivesNoKeyAndLeavesItEmpty) {
  uint16_t h = head(), t = tail();
  // The flush runs here too, but copying the head's low byte to an equal tail changes nothing.
  EXPECT_EQ(getkey(1), kNoKey);
  EXPECT_EQ(head(), h);
  EXPECT_EQ(tail(), t);
  EXPECT_EQ(bios_keys_waiting(), 0);
}

TEST_F(KeyLayer, PollingTakesOneKeyAndLeavesTheRest) {
  bios_key_press(0x48, 0x00);
  bios_key_press(0x1c, 0x0d);
  EXPECT_EQ(getkey(1), kKeyUp);
  EXPECT_EQ(bios_keys_waiting(), 1);
  EXPECT_EQ(getkey(7), kKeyEnter) << "any non-zero mode polls";
  EXPECT_EQ(getkey(-1), kNoKey);
}

TEST_F(KeyLayer, PollingDropsAKeyWordWithBit15Set) {
  bios_key_press(0x85, 0x00);
  bios_key_press(0x1e, 'a');
  // The word 0x8500 is negative as a signed 16-bit value and fails the test for above 0, so the
  // 'a' behind it is lost too.
  EXPECT_EQ(getkey(1), kNoKey);
  EXPECT_EQ(bios_keys_waiting(), 0) << "the whole buffer is flushed";
  bios_key_press(0x85, 0x00);
  // The waiting read only asks for a non-zero word, so the same key comes through as 256 + 133 =
  // 389.
  EXPECT_EQ(getkey(0), 256 + 0x85) << "a waiting getkey takes it";
}

TEST_F(KeyLayer, FlushCopiesOnlyTheLowByteOfTheHead) {
  struct Case {
    uint16_t head, tail, flushed_tail;
  };
  // In the first two cases the high bytes agree, so the buffer ends up empty, even with the tail
  // wrapped below the head. In the third the tail keeps its 0x56 and takes only 0x34.
  const Case cases[] = {
      {0x0024, 0x0030, 0x0024},
      {0x003c, 0x0022, 0x003c},
      {0x1234, 0x5678, 0x5634},
  };
  for (const Case& c : cases) {
    pokew(kBiosDataSeg, kKbdHeadOff, c.head);
    pokew(kBiosDataSeg, kKbdTailOff, c.tail);
    flushkeys();
    EXPECT_EQ(head(), c.head);
    EXPECT_EQ(tail(), c.flushed_tail) << std::hex << c.head;
  }
}

// Counts in a global because the handler is a plain function with no state of its own.
int previous_calls;
void previous_break(Regs&) {
  ++previous_calls;
}

TEST_F(KeyLayer, HookKeepsAndRestoresThePreviousVector) {
  previous_calls = 0;
  // Must come before hookbreak, which saves whatever vector it finds.
  setvector(0x1b, previous_break);
  hookbreak();
  EXPECT_EQ(savedbreakvector, previous_break);
  EXPECT_EQ(getvector(0x1b), breakhandler);
  Regs r;
  r.ax = 0x1234;
  intcall(0x1b, r);
  EXPECT_EQ(breakflag, 1);
  EXPECT_EQ(previous_calls, 0) << "the old handler is not chained";
  EXPECT_EQ(r.ax, 0x1234);
  unhookbreak();
  EXPECT_EQ(getvector(0x1b), previous_break);
  // With the old vector back, the break must reach the previous handler, and just once.
  bios_ctrl_break();
  EXPECT_EQ(previous_calls, 1);
}

// Left in the buffer, the Ctrl-Break word would make the wait spin without end (the key
// check never sleeps while a word is waiting), so the wait runs in a child with an alarm.
TEST_F(KeyLayer, ACtrlBreakBeforeTheHookDoesNotBlockLaterKeys) {
  bios_ctrl_break();  // no hook: nothing raises breakflag
  during_wait(2, [] { bios_key_press(0x2e, 'c'); });
  // The fixture's limit of 10000 sleeps can't end a loop that never sleeps, but the alarm's signal
  // can, and death by signal doesn't count as exit code 0. The child gets 'c' only if getkey first
  // flushes the zero word although breakflag is 0.
  EXPECT_EXIT(
      {
        alarm(5);
        std::_Exit(getkey(0) == 'c' && breakflag == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
