// The machine clock and the host's events, as the front ends and the tests install them.
#include "pc/host.h"

#include <chrono>
#include <thread>

namespace {

class SteadyClock final : public Clock {
 public:
  uint64_t now_us() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now() - start_).count();
  }
  void sleep_us(uint64_t us) override {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

SteadyClock steady;
Clock* current_clock = &steady;
HostEvents* current_host = nullptr;

}  // namespace

Clock& machine_clock() {
  return *current_clock;
}
void set_machine_clock(Clock* c) {
  current_clock = c ? c : &steady;
}

HostEvents* host() {
  return current_host;
}
void set_host(HostEvents* h) {
  current_host = h;
}
