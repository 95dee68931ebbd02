// The tick count, INT 1Ah and the delay against the machine clock.
#include "pc/bios/timer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "pc/bios/timer_fake.h"
#include "pc/host.h"
#include "pc/hw/memory.h"
#include "pc/machine.h"

namespace {

// Checks the tick arithmetic, the INT 1Ah count and delay() against a clock that the tests move by
// hand, so nothing waits in real time. The fake clock is a member and thus installed before SetUp
// resets the machine, and it starts at 0 for each test. TearDown removes the front end, so a later
// test's delay sleeps on the clock instead of pumping.
class BiosTimer : public ::testing::Test {
 protected:
  void SetUp() override { machine_reset(); }
  void TearDown() override { set_host(nullptr); }
  ScopedFakeClock fake;
};

// The PC timer ticks every 54.9254 ms; a BIOS counts 1800B0h ticks in a day.
TEST(TickCount, FollowsThePcTimerRate) {
  struct Case {
    uint64_t us;
    uint32_t ticks;
  };
  const Case cases[] = {
      {0, 0}, {54925, 0}, {54926, 1}, {1000000, 18}, {10 * 54926, 10}, {10 * 54925, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(ticks_from_us(c.us), c.ticks) << c.us;
  EXPECT_LE(std::abs(static_cast<int64_t>(ticks_from_us(86400ull * 1000000)) - 0x1800b0), 3);
  // 400 days in microseconds times 1193182 is about 4.1e19, past the 64-bit limit of 1.8e19, so a
  // plain multiplication would wrap. The expected value starts from seconds, where the product
  // still fits.
  EXPECT_EQ(ticks_from_us(400ull * 86400 * 1000000),
            400ull * 86400 * 1193182 / 65536 % (1ull << 32))
      << "no overflow after months";
}

TEST(TickCount, TheNextTickIsTheFirstMicrosecondWithAHigherCount) {
  const uint64_t cases[] = {0, 54925, 54926, 1000000, 1043570, 1043571, 400ull * 86400 * 1000000};
  for (uint64_t us : cases) {
    const uint64_t next = us_of_next_tick(us);
    EXPECT_GT(next, us);
    EXPECT_EQ(ticks_from_us(next), ticks_from_us(us) + 1) << us;
    EXPECT_EQ(ticks_from_us(next - 1), ticks_from_us(us)) << us;
  }
}

TEST_F(BiosTimer, TicksFollowTheMachineClockAndAreMirroredInTheDataArea) {
  fake.clock.set_us(3 * 1000000);
  EXPECT_EQ(bios_ticks(), 54u);
  uint32_t mirrored = peekw(0x40, kTickCountOff) | uint32_t{peekw(0x40, kTickCountOff + 2)} << 16;
  EXPECT_EQ(mirrored, 54u);
  fake.clock.set_us(uint64_t{3600} * 1000000 * 2);
  EXPECT_EQ(bios_ticks(), 131086u);
  EXPECT_EQ(peekw(0x40, kTickCountOff + 2), 131086u >> 16) << "high word above 65535 ticks";
}

TEST_F(BiosTimer, Int1aReturnsTheCountInCxDx) {
  fake.clock.set_us(uint64_t{3600} * 1000000 * 2);
  Regs r;
  r.ax = 0x0000;
  intcall(0x1a, r);
  // Two hours are 131086 ticks, 2000Eh, so CX holds 2 and DX holds 0Eh.
  EXPECT_EQ(uint32_t{r.cx} << 16 | r.dx, 131086u);
  EXPECT_EQ(r.al(), 0);
}

TEST_F(BiosTimer, DelaySleepsTheMachineClockWithoutAFrontEnd) {
  fake.clock.set_us(777);
  delay(250);
  EXPECT_EQ(fake.clock.now_us(), 777u + 250000);
  delay(0);
  EXPECT_EQ(fake.clock.now_us(), 777u + 250000);
}

// A front end whose pump lets time pass, but only up to 2 ms per call, as a real one
// returns early when events arrive.
class ImpatientHost final : public HostEvents {
 public:
  explicit ImpatientHost(FakeClock& c) : clock(c) {}
  void pump(int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    // A timeout of 2 ms or more moves the clock by 1700 us and one of 1 ms by 700 us, so delay()
    // must call again for the rest. A zero timeout would move the clock back by 300 us.
    clock.advance_us(std::min(timeout_ms, 2) * 1000 - 300);
  }
  FakeClock& clock;
  std::vector<int> timeouts;
};

TEST_F(BiosTimer, DelayPumpsTheFrontEndUntilTheTimeIsUp) {
  ImpatientHost h(fake.clock);
  set_host(&h);
  delay(5);
  EXPECT_GE(fake.clock.now_us(), 5000u);
  EXPECT_LT(fake.clock.now_us(), 5000u + 2000);
  ASSERT_FALSE(h.timeouts.empty());
  EXPECT_EQ(h.timeouts.front(), 5);
  for (int t : h.timeouts) EXPECT_GE(t, 1) << "never a zero timeout, which would spin";
  EXPECT_EQ(fake.clock.sleeps(), 0u);
}

}  // namespace
