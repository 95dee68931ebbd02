#pragma once
// A machine clock that only moves when told to, for tests. Sleeping advances it, so code
// that waits on the clock runs instantly; on_sleep lets a test act "while" the code waits
// (enter a key, press Ctrl-Break, or give up on a wait that would never end).
#include <cstdint>
#include <functional>

#include "pc/host.h"

class FakeClock final : public Clock {
 public:
  uint64_t now_us() override { return now_; }
  void sleep_us(uint64_t us) override {
    now_ += us;
    ++sleeps_;
    if (on_sleep) on_sleep();
  }

  void advance_us(uint64_t us) { now_ += us; }
  void set_us(uint64_t us) { now_ = us; }
  uint64_t sleeps() const { return sleeps_; }

  std::function<void()> on_sleep;

 private:
  uint64_t now_ = 0;
  uint64_t sleeps_ = 0;
};

// Installs a FakeClock for the lifetime of the object and restores the host clock after.
class ScopedFakeClock {
 public:
  ScopedFakeClock() { set_machine_clock(&clock); }
  ~ScopedFakeClock() { set_machine_clock(nullptr); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

  FakeClock clock;
};
