// Real-mode memory: RAM, the card's window and unpopulated addresses.
#include "pc/hw/memory.h"

#include <cstring>

namespace pcmem {

uint8_t ram[0x10000];

namespace {
constexpr uint32_t kVgaBase = 0xa0000, kHercBase = 0xb0000, kWindowSize = 0x10000;
}  // namespace

uint8_t read_linear(uint32_t a) {
  if (a < sizeof ram) return ram[a];
  // The subtraction is unsigned, so an address below the base wraps to a huge value and fails the
  // test. The window is checked here because vga_read does not check it.
  if (a - kVgaBase < kWindowSize) return vga.window ? vga_read(static_cast<uint16_t>(a)) : 0xff;
  if (a - kHercBase < kWindowSize) return hercules_read(static_cast<uint16_t>(a));
  // FFFF:0010 is linear 100000h and ends here; it does not wrap to address 0.
  return 0xff;
}

void write_linear(uint32_t a, uint8_t value) {
  if (a < sizeof ram) {
    ram[a] = value;
  } else if (a - kVgaBase < kWindowSize) {
    if (vga.window) vga_write(static_cast<uint16_t>(a), value);
  } else if (a - kHercBase < kWindowSize) {
    hercules_write(static_cast<uint16_t>(a), value);
  }
}

}  // namespace pcmem

void ram_clear() {
  std::memset(pcmem::ram, 0, sizeof pcmem::ram);
}
