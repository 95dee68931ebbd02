// The two graphics-driver images the program keeps in memory.
#include "pc/bgi/driverimage.h"

namespace {

using namespace bgidriver;

template <std::size_t N>
constexpr std::array<uint8_t, N> sealed(std::array<uint8_t, N> image) {
  image[16] = N & 0xff;
  image[17] = N >> 8;
  const uint16_t sum = checksum(image.data(), N - 2);
  image[N - 2] = sum & 0xff;
  image[N - 1] = sum >> 8;
  return image;
}

}  // namespace

// 640x200, 640x350 and 640x480 in 16 colours; detection takes the last.
constexpr std::array<uint8_t, 36> egavgadriver =
    sealed(std::array<uint8_t, 36>{'Q',  'M',  'D',  'R',  'V',  0x1a, version, planar,  //
                                   'E',  'G',  'A',  'V',  'G',  'A',  ' ',     ' ',     //
                                   0,    0,    3,                 // length, mode count
                                   0x0e, 0x80, 0x02, 0xc8, 0x00,  // 640 x 200
                                   0x10, 0x80, 0x02, 0x5e, 0x01,  // 640 x 350
                                   0x12, 0x80, 0x02, 0xe0, 0x01,  // 640 x 480
                                   0,    0});

// 720x348 monochrome graphics: mode control 0Ah (graphics, display on, page 0), then the
// CRTC values for four interleaved banks of 87 character rows of 45 words.
constexpr std::array<uint8_t, 39> hercdriver = sealed(std::array<uint8_t, 39>{
    'Q',       'M',  'D',  'R',  'V',  0x1a, version, hercules,  //
    'H',       'E',  'R',  'C',  ' ',  ' ',  ' ',     ' ',       //
    0,         0,    1,                                          // length, mode count
    portsmode, 0xd0, 0x02, 0x5c, 0x01,                           // 720 x 348
    0x0a,                                                        // mode control
    0x35,      0x2d, 0x2e, 0x07, 0x5b, 0x02, 0x57,    0x57,     0x02, 0x03, 0x00, 0x00,  // R0-R11
    0,         0});
