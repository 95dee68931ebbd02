// CPU used while a program waits in getkey(0) with no key and no front end. The wait
// should sleep, not spin: the target is at most 2% of one core. A key arrives after five
// seconds of real time so that the wait ends, as it would when a person finally types.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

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

}  // namespace

BENCHMARK_MAIN();
