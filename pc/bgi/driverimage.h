#pragma once
// The layout of our graphics-driver images: small blocks of bytes that the program keeps in
// memory and hands to registerfarbgidriver, which checks them before it accepts one.
//
//   0   6  magic "QMDRV\x1a"
//   6   1  format version (1)
//   7   1  adapter: 0 EGA/VGA planar, 1 Hercules
//   8   8  name, padded with spaces
//   16  2  image length in bytes, little-endian, header and checksum included
//   18  1  number of modes
//   19  .  the modes, 5 bytes each: BIOS mode (FFh: programmed through the ports), width and
//          height in pixels (16-bit, little-endian)
//   ..  .  Hercules only: mode-control value, then CRTC registers R0-R11
//   L-2 2  checksum: the 16-bit sum of every byte before it, little-endian
#include <array>
#include <cstddef>
#include <cstdint>

namespace bgidriver {

inline constexpr std::array<uint8_t, 6> magic = {'Q', 'M', 'D', 'R', 'V', 0x1a};
inline constexpr uint8_t version = 1;
inline constexpr std::size_t headerbytes = 19;
inline constexpr std::size_t modebytes = 5;
inline constexpr std::size_t maxbytes = 256;
inline constexpr uint8_t portsmode = 0xff;  // the mode is set through the card's ports
inline constexpr std::size_t herculescrtc = 12;

enum Adapter : uint8_t { planar = 0, hercules = 1 };

constexpr uint16_t checksum(const uint8_t* bytes, std::size_t n) {
  uint16_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
  return sum;
}

constexpr uint16_t word(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace bgidriver

// The two images the program registers.
extern const std::array<uint8_t, 36> egavgadriver;
extern const std::array<uint8_t, 39> hercdriver;
