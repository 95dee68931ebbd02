// The keyboard layer over the BIOS: the key readers, the flush and the Ctrl-Break hook.
#include "config/keyboard.h"

#include "pc/bios/keyboard.h"
#include "pc/hw/memory.h"

volatile int16_t breakflag = 0;
InterruptHandler savedbreakvector = nullptr;
const HANKEYS keyboardkeys = {readkey, getkey};

namespace {

struct KeyCheck {
  bool waiting;  // the BIOS reports a key word in the buffer
  int16_t word;  // that word, or 0
};

// INT 16h function 1.
KeyCheck checkkey() {
  Regs r;
  r.ax = 0x0100;
  intcall(0x16, r);
  return {!r.carry, static_cast<int16_t>(r.carry ? 0 : r.ax)};
}

}  // namespace

int16_t readkey() {
  Regs r;
  r.ax = 0x0000;
  intcall(0x16, r);
  uint8_t ascii = r.al();
  if (ascii != 0) return static_cast<int8_t>(ascii);
  return static_cast<int16_t>(256 + r.ah());
}

int16_t getkey(int16_t mode) {
  if (mode != 0) {
    if (checkkey().word > 0) return readkey();
    flushkeys();
    return kNoKey;
  }
  for (;;) {
    KeyCheck k = checkkey();
    if (k.word != 0) return readkey();
    if (breakflag) {
      breakflag = 0;
      flushkeys();
    } else if (k.waiting) {
      // The all-zero Ctrl-Break word without the flag (Ctrl-Break before the hook was
      // installed): left in place it would hide every key typed after it.
      flushkeys();
    }
  }
}

void flushkeys() {
  pokeb(kBiosDataSeg, kKbdTailOff, peekb(kBiosDataSeg, kKbdHeadOff));
}

void breakhandler(Regs&) {
  breakflag = 1;
}

void hookbreak() {
  Regs r;
  r.ax = 0x351b;
  intcall(0x21, r);
  savedbreakvector = r.handler;
  r.ax = 0x251b;
  r.handler = breakhandler;
  intcall(0x21, r);
}

void unhookbreak() {
  Regs r;
  r.ax = 0x251b;
  r.handler = savedbreakvector;
  intcall(0x21, r);
}
