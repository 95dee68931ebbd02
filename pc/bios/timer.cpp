// The BIOS tick count, INT 1Ah and the millisecond delay.
#include "pc/bios/timer.h"

#include <algorithm>

#include "pc/bios/idle.h"
#include "pc/host.h"
#include "pc/hw/memory.h"

namespace {

constexpr uint64_t kDelayMaxPumpMs = 1000;

// Ticks in `us`, without the 32-bit wrap of the BIOS count. A 128-bit product: the 64-bit one
// would overflow after about 178 days of machine time.
uint64_t wholeticks(uint64_t us) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(us) * kTimerInputHz /
                               (kTimerDivisor * 1000000));
}

}  // namespace

uint32_t ticks_from_us(uint64_t us) {
  return static_cast<uint32_t>(wholeticks(us));
}

uint64_t us_of_next_tick(uint64_t us) {
  // The smallest whole microsecond whose tick count is one more than now.
  const unsigned __int128 tick = wholeticks(us) + 1;
  return static_cast<uint64_t>((tick * kTimerDivisor * 1000000 + kTimerInputHz - 1) /
                               kTimerInputHz);
}

uint32_t bios_ticks() {
  idle_saw_tick_read();
  uint32_t t = ticks_from_us(machine_clock().now_us());
  pokew(kBiosDataSeg, kTickCountOff, t & 0xffff);
  pokew(kBiosDataSeg, kTickCountOff + 2, t >> 16);
  return t;
}

void timer_install() {
  bios_ticks();
  setvector(0x1a, int1a_handler);
}

void int1a_handler(Regs& r) {
  if (r.ah() != 0x00) return;
  uint32_t t = bios_ticks();
  r.cx = t >> 16;
  r.dx = t & 0xffff;
  r.set_al(0);
}

void delay(unsigned ms) {
  idle_saw_delay();
  Clock& clock = machine_clock();
  const uint64_t end = clock.now_us() + uint64_t{ms} * 1000;
  for (uint64_t now = clock.now_us(); now < end; now = clock.now_us()) {
    uint64_t left = end - now;
    if (HostEvents* h = host()) {
      // Rounded up: a zero timeout would turn the last fraction of a millisecond into a spin.
      h->pump(static_cast<int>(std::min<uint64_t>((left + 999) / 1000, kDelayMaxPumpMs)));
    } else {
      clock.sleep_us(left);
    }
  }
}
