#pragma once
// The register file of a software-interrupt call and the interrupt vector table of the
// modelled PC. BIOS and DOS services, and the program's own hooks (Ctrl-Break, critical
// error), are all reached through intcall(), as a real-mode program reaches them with INT n.
#include <cstdint>

struct Regs;
using InterruptHandler = void (*)(Regs&);

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;
  // Stand-ins for far pointers passed in DS:DX / returned in ES:BX.
  void* ptr = nullptr;
  InterruptHandler handler = nullptr;

  uint8_t al() const { return ax & 0xff; }
  uint8_t ah() const { return ax >> 8; }
  uint8_t bl() const { return bx & 0xff; }
  uint8_t bh() const { return bx >> 8; }
  uint8_t cl() const { return cx & 0xff; }
  uint8_t ch() const { return cx >> 8; }
  uint8_t dl() const { return dx & 0xff; }
  uint8_t dh() const { return dx >> 8; }
  void set_al(uint8_t v) { ax = (ax & 0xff00) | v; }
  void set_ah(uint8_t v) { ax = (ax & 0x00ff) | (v << 8); }
  void set_bl(uint8_t v) { bx = (bx & 0xff00) | v; }
  void set_bh(uint8_t v) { bx = (bx & 0x00ff) | (v << 8); }
  void set_cl(uint8_t v) { cx = (cx & 0xff00) | v; }
  void set_ch(uint8_t v) { cx = (cx & 0x00ff) | (v << 8); }
  void set_dl(uint8_t v) { dx = (dx & 0xff00) | v; }
  void set_dh(uint8_t v) { dx = (dx & 0x00ff) | (v << 8); }
};

// Runs the handler installed in vector `vector`; an empty vector does nothing (like an IRET).
void intcall(uint8_t vector, Regs& r);

// Raw access to the vector table, for the machine's own set-up and for DOS functions 25h/35h.
InterruptHandler getvector(uint8_t vector);
void setvector(uint8_t vector, InterruptHandler handler);
