// The BIOS keyboard ring and INT 16h, and Ctrl-Break.
#include "pc/bios/keyboard.h"

#include "pc/bios/idle.h"
#include "pc/host.h"
#include "pc/hw/memory.h"

namespace {

struct Ring {
  uint16_t start, end;
};

// The ring bounds as the BIOS data area gives them. A program may move the ring; bounds
// that make no ring (odd, empty, outside the data segment's first 64 KB) fall back to the
// standard one so that a stray write cannot send the BIOS through arbitrary memory.
Ring ring() {
  uint16_t start = peekw(kBiosDataSeg, kKbdStartPtrOff);
  uint16_t end = peekw(kBiosDataSeg, kKbdEndPtrOff);
  if ((start & 1) || (end & 1) || end < start + 4) return {kKbdBufferOff, kKbdBufferEndOff};
  return {start, end};
}

uint16_t advance(uint16_t off, Ring r) {
  off += 2;
  return off >= r.end ? r.start : off;
}

uint16_t head() {
  return peekw(kBiosDataSeg, kKbdHeadOff);
}
uint16_t tail() {
  return peekw(kBiosDataSeg, kKbdTailOff);
}

bool store(uint16_t word) {
  Ring r = ring();
  uint16_t t = tail();
  uint16_t next = advance(t, r);
  if (next == head()) return false;
  pokew(kBiosDataSeg, t, word);
  pokew(kBiosDataSeg, kKbdTailOff, next);
  return true;
}

}  // namespace

void keyboard_install() {
  idle_reset();
  pokew(kBiosDataSeg, kKbdStartPtrOff, kKbdBufferOff);
  pokew(kBiosDataSeg, kKbdEndPtrOff, kKbdBufferEndOff);
  pokew(kBiosDataSeg, kKbdHeadOff, kKbdBufferOff);
  pokew(kBiosDataSeg, kKbdTailOff, kKbdBufferOff);
  for (uint16_t off = kKbdBufferOff; off < kKbdBufferEndOff; off += 2) pokew(kBiosDataSeg, off, 0);
  pokeb(kBiosDataSeg, kBiosBreakOff, 0);
  setvector(0x16, int16_handler);
}

bool bios_key_press(uint8_t scan, uint8_t ascii) {
  return store(scan << 8 | ascii);
}

void bios_ctrl_break() {
  uint16_t start = ring().start;
  pokew(kBiosDataSeg, kKbdHeadOff, start);
  pokew(kBiosDataSeg, kKbdTailOff, start);
  pokeb(kBiosDataSeg, kBiosBreakOff, peekb(kBiosDataSeg, kBiosBreakOff) | 0x80);
  Regs r;
  intcall(0x1b, r);
  store(0x0000);
}

int bios_keys_waiting() {
  Ring r = ring();
  int n = 0;
  for (uint16_t h = head(), t = tail(); h != t && n < (r.end - r.start) / 2; h = advance(h, r)) {
    ++n;
  }
  return n;
}

void bios_idle_wait(int timeout_ms) {
  if (HostEvents* h = host()) {
    h->pump(timeout_ms);
  } else {
    machine_clock().sleep_us(kKbdIdleSleepUs);
  }
}

void int16_handler(Regs& r) {
  switch (r.ah()) {
    case 0x00:
      // Nothing but a key ends this wait.
      while (head() == tail()) bios_idle_wait(kNoDeadline);
      idle_saw_key();
      r.ax = peekw(kBiosDataSeg, head());
      pokew(kBiosDataSeg, kKbdHeadOff, advance(head(), ring()));
      break;
    case 0x01:
      if (head() == tail()) bios_idle_wait(idle_poll_timeout_ms(machine_clock().now_us()));
      r.carry = head() == tail();
      if (!r.carry) idle_saw_key();
      r.ax = r.carry ? 0 : peekw(kBiosDataSeg, head());
      break;
    default:
      break;
  }
}
