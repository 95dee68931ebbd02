// Port reads and writes dispatched to the installed card's models.
#include "pc/hw/ports.h"

#include "pc/hw/hercules.h"

namespace pcports {

namespace {
bool vga_port(uint16_t port) {
  // Both status addresses are let through; the VGA model picks the one that answers from its
  // miscellaneous output.
  return (port >= 0x3c0 && port <= 0x3cf) || port == 0x3da || port == 0x3ba;
}
bool hercules_port(uint16_t port) {
  return port >= 0x3b0 && port <= 0x3bf;
}
}  // namespace

// With a VGA installed, outp has already consumed sequencer and graphics controller writes, so
// those seldom-used ports that remain arrive here.
void write_slow(uint16_t port, uint8_t value) {
  switch (installed_card()) {
    case VideoCard::vga:
      if (vga_port(port)) vga_port_write(port, value);
      break;
    case VideoCard::hercules:
      if (hercules_port(port)) hercules_port_write(port, value);
      break;
  }
}

uint8_t read_slow(uint16_t port) {
  switch (installed_card()) {
    case VideoCard::vga:
      if (vga_port(port)) return vga_port_read(port);
      break;
    case VideoCard::hercules:
      if (hercules_port(port)) return hercules_port_read(port);
      break;
  }
  // Reached when the installed card does not claim the port.
  return 0xff;
}

}  // namespace pcports
