#include "pc/bios/timer.h"

#include <algorithm>

#include "pc/host.h"
#include "pc/hw/memory.h"

namespace {
constexpr uint64_t kDelayMaxPumpMs = 1000;
}

uint32_t ticks_from_us(uint64_t us) {
  // 128-bit product: the 64-bit one would overflow after about 178 days of machine time.
  unsigned __int128 t = static_cast<unsigned __int128>(us) * kTimerInputHz;
  return static_cast<uint32_t>(t / (kTimerDivisor * 1000000));
}

uint32_t bios_ticks() {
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
