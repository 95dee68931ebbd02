// CPU used while a program waits in getkey(0) with no key. The wait should sleep, not spin:
// without a front end it sleeps on the machine clock (target: at most 2% of one core); with
// one, it blocks in the front end's pump without a deadline (target: next to no wake-ups).
// A key arrives after five seconds of real time so that the wait ends, as it would when a
// person finally types.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "config/keyboard.h"
#include "pc/bios/keyboard.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace {

constexpr uint64_t kWaitUs = 5'000'000;

// The host clock, with Enter typed at the first sleep after kWaitUs.
class KeyAfterClock final : public Clock {
 public:
  explicit KeyAfterClock(Clock& host) : host_(host), start_(host.now_us()) {}
  uint64_t now_us() override { return host_.now_us() - start_; }
  void sleep_us(uint64_t us) override {
    host_.sleep_us(us);
    ++sleeps;
    if (!typed && now_us() >= kWaitUs) typed = bios_key_press(0x1c, 0x0d);
  }
  uint64_t sleeps = 0;
  bool typed = false;

 private:
  Clock& host_;
  const uint64_t start_;
};

// A front end that blocks for as long as it is allowed to, as a window waiting for events
// does, and whose only event is Enter at kWaitUs.
class KeyAfterHost final : public HostEvents {
 public:
  explicit KeyAfterHost(Clock& clock) : clock_(clock) {}
  void pump(int timeout_ms) override {
    ++pumps;
    const uint64_t now = clock_.now_us();
    uint64_t until = now >= kWaitUs ? now : kWaitUs;
    if (timeout_ms >= 0) until = std::min(until, now + uint64_t(timeout_ms) * 1000);
    if (until > now) std::this_thread::sleep_for(std::chrono::microseconds(until - now));
    if (clock_.now_us() >= kWaitUs) bios_key_press(0x1c, 0x0d);
  }
  uint64_t pumps = 0;

 private:
  Clock& clock_;
};

double process_cpu_seconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_GetkeyWaitsWithoutSpinning(benchmark::State& state) {
  machine_reset();
  set_host(nullptr);
  for (auto _ : state) {
    KeyAfterClock clock(machine_clock());
    set_machine_clock(&clock);
    auto wall0 = std::chrono::steady_clock::now();
    double cpu0 = process_cpu_seconds();
    benchmark::DoNotOptimize(getkey(0));
    double cpu = process_cpu_seconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    set_machine_clock(nullptr);
    state.counters["cpu_percent_of_core"] = 100 * cpu / wall;
    state.counters["idle_waits_per_s"] = clock.sleeps / wall;
  }
}
BENCHMARK(BM_GetkeyWaitsWithoutSpinning)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_GetkeyBlocksInTheFrontEnd(benchmark::State& state) {
  machine_reset();
  for (auto _ : state) {
    KeyAfterClock clock(machine_clock());
    set_machine_clock(&clock);
    KeyAfterHost host(clock);
    set_host(&host);
    auto wall0 = std::chrono::steady_clock::now();
    double cpu0 = process_cpu_seconds();
    benchmark::DoNotOptimize(getkey(0));
    double cpu = process_cpu_seconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    set_host(nullptr);
    set_machine_clock(nullptr);
    state.counters["cpu_percent_of_core"] = 100 * cpu / wall;
    state.counters["pumps_per_s"] = host.pumps / wall;
  }
}
BENCHMARK(BM_GetkeyBlocksInTheFrontEnd)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
