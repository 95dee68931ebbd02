// The video BIOS calls the library makes: palette, DAC and the current mode.
#include "hangul/videobios.h"

#include "pc/cpu.h"

namespace {

constexpr uint8_t videobios = 0x10;

// Colour numbers beyond 0..15 would read past the table; only the low four bits reach the
// planes anyway.
uint8_t palettevalue(int16_t colour) {
  return palettevalues[colour & 15];
}

}  // namespace

void hansetpalreg(int16_t reg, int16_t value) {
  Regs r;
  r.ax = 0x1000;
  r.set_bl(static_cast<uint8_t>(reg));
  r.set_bh(static_cast<uint8_t>(value));
  intcall(videobios, r);
}

void hansetpalette(int16_t reg, int16_t colour) {
  hansetpalreg(reg, palettevalue(colour));
}

int16_t hangetpalreg(int16_t reg) {
  Regs r;
  r.ax = 0x1007;
  r.set_bl(static_cast<uint8_t>(reg));
  intcall(videobios, r);
  return r.bh();
}

void hansetrgbpalette(int16_t colour, int16_t red, int16_t green, int16_t blue) {
  Regs r;
  r.ax = 0x1010;
  r.bx = palettevalue(colour);
  r.set_dh(static_cast<uint8_t>(red));
  r.set_ch(static_cast<uint8_t>(green));
  r.set_cl(static_cast<uint8_t>(blue));
  intcall(videobios, r);
}

void hangetrgbpalette(int16_t colour, int16_t* red, int16_t* green, int16_t* blue) {
  Regs r;
  r.ax = 0x1015;
  r.bx = palettevalue(colour);
  intcall(videobios, r);
  *red = r.dh();
  *green = r.ch();
  *blue = r.cl();
}

int16_t hangetbiosmode() {
  Regs r;
  r.set_ah(0x0f);
  intcall(videobios, r);
  return r.al();
}
