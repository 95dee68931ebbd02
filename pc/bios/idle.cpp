// The host wait behind an empty keyboard poll.
#include "pc/bios/idle.h"

#include "pc/bios/timer.h"
#include "pc/host.h"

namespace {

enum class Between : uint8_t { nothing, tickread, delay };

bool polling = false;  // the last keyboard call was an empty poll
Between between = Between::nothing;

}  // namespace

void idle_saw_tick_read() {
  if (between == Between::nothing) between = Between::tickread;
}

void idle_saw_delay() {
  between = Between::delay;
}

void idle_saw_key() {
  polling = false;
}

int idle_poll_timeout_ms(uint64_t now_us) {
  const Between seen = between;
  between = Between::nothing;
  if (!polling) {
    polling = true;
    return 0;
  }
  switch (seen) {
    case Between::nothing:
      return kNoDeadline;
    case Between::tickread:
      // Rounded up: waking before the tick would only find the count unchanged.
      return static_cast<int>((us_of_next_tick(now_us) - now_us + 999) / 1000);
    case Between::delay:
      break;
  }
  return 0;
}

void idle_reset() {
  polling = false;
  between = Between::nothing;
}
