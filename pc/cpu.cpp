// The interrupt vector table and software-interrupt calls of the modelled PC.
#include "pc/cpu.h"

#include <array>

namespace {
std::array<InterruptHandler, 256> vectors{};
}

void intcall(uint8_t vector, Regs& r) {
  if (InterruptHandler h = vectors[vector]) h(r);
}

InterruptHandler getvector(uint8_t vector) {
  return vectors[vector];
}

void setvector(uint8_t vector, InterruptHandler handler) {
  vectors[vector] = handler;
}
