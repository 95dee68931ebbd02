#include "pc/machine.h"

#include "pc/bios/keyboard.h"
#include "pc/bios/timer.h"
#include "pc/cpu.h"
#include "pc/dos/dos.h"

bool machine_reset() {
  keyboard_install();
  timer_install();
  setvector(0x1b, nullptr);
  setvector(0x24, nullptr);
  return dos_install();
}
