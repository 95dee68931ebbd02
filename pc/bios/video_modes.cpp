// The register tables and geometry of each video mode the BIOS sets.
#include "pc/bios/video_modes.h"

namespace {

using Attr = std::array<uint8_t, 20>;
using Gc = std::array<uint8_t, 9>;

// Palette registers 00h-0Fh, then Mode Control, Overscan, Colour Plane Enable, Panning.
constexpr Attr kAttrText = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39,
                            0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f, 0x0c, 0x00, 0x0f, 0x08};
// Entries 1-7 share one value and 9-15 another, so the colour number hardly matters here: what
// shows is normal or bright.
constexpr Attr kAttrMonoText = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10, 0x18,
                                0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x0e, 0x00, 0x0f, 0x08};
constexpr Attr kAttr200 = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11,
                           0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x01, 0x00, 0x0f, 0x00};
// Colour Plane Enable is 05h, so only planes 0 and 2 reach the palette; kGcMono350 names the same
// two planes in its register 7.
constexpr Attr kAttrMono350 = {0x00, 0x08, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00, 0x08,
                               0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x0b, 0x00, 0x05, 0x00};
constexpr Attr kAttrPlanar = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39,
                              0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f, 0x01, 0x00, 0x0f, 0x00};
// Every colour but 0 maps to 3Fh, so a pixel set in any plane shows as white.
constexpr Attr kAttrMono480 = {0x00, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f,
                               0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x01, 0x00, 0x0f, 0x00};

constexpr Gc kGcText = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0e, 0x00, 0xff};
constexpr Gc kGcMonoText = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0a, 0x00, 0xff};
// Register 5 is 0, write mode 0, and register 8 is FFh, all bits writable. The clearing loop of
// the mode set depends on both.
constexpr Gc kGcPlanar = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0f, 0xff};
constexpr Gc kGcMono350 = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x05, 0xff};
constexpr Gc kGcMono480 = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x01, 0xff};

constexpr std::array<uint8_t, 4> kSeqText40 = {0x08, 0x03, 0x00, 0x02};
constexpr std::array<uint8_t, 4> kSeqText = {0x00, 0x03, 0x00, 0x02};
// The second entry is the Map Mask. The planar sets enable all four planes, without which a mode
// set would clear only some of them; the text sets enable two.
constexpr std::array<uint8_t, 4> kSeqPlanar40 = {0x09, 0x0f, 0x00, 0x06};
constexpr std::array<uint8_t, 4> kSeqPlanar = {0x01, 0x0f, 0x00, 0x06};

// Text modes are 9 pixels a column (720 / 80), graphics modes 8. Rows times character height gives
// the screen height except in mode 29h, where 37 * 16 = 592 leaves 8 of the 600 lines outside the
// character rows. Its page size is exactly 600 * 100 = 60000 bytes. The numbers here never have
// bit 7 set.
constexpr VideoModeParams kModes[] = {
    // mode graph  width height cols rows ch  page   misc  seq           attr           gc
    {0x00, false, 360, 400, 40, 25, 16, 0x0800, 0x67, kSeqText40, kAttrText, kGcText,
     DacTable::ega},
    {0x01, false, 360, 400, 40, 25, 16, 0x0800, 0x67, kSeqText40, kAttrText, kGcText,
     DacTable::ega},
    {0x02, false, 720, 400, 80, 25, 16, 0x1000, 0x67, kSeqText, kAttrText, kGcText, DacTable::ega},
    {0x03, false, 720, 400, 80, 25, 16, 0x1000, 0x67, kSeqText, kAttrText, kGcText, DacTable::ega},
    {0x07, false, 720, 400, 80, 25, 16, 0x1000, 0x66, kSeqText, kAttrMonoText, kGcMonoText,
     DacTable::mono},
    {0x0d, true, 320, 200, 40, 25, 8, 0x2000, 0x63, kSeqPlanar40, kAttr200, kGcPlanar,
     DacTable::cga},
    {0x0e, true, 640, 200, 80, 25, 8, 0x4000, 0x63, kSeqPlanar, kAttr200, kGcPlanar, DacTable::cga},
    {0x0f, true, 640, 350, 80, 25, 14, 0x8000, 0xa2, kSeqPlanar, kAttrMono350, kGcMono350,
     DacTable::mono},
    {0x10, true, 640, 350, 80, 25, 14, 0x8000, 0xa3, kSeqPlanar, kAttrPlanar, kGcPlanar,
     DacTable::ega},
    {0x11, true, 640, 480, 80, 30, 16, 0xa000, 0xe3, kSeqPlanar, kAttrMono480, kGcMono480,
     DacTable::ega},
    {0x12, true, 640, 480, 80, 30, 16, 0xa000, 0xe3, kSeqPlanar, kAttrPlanar, kGcPlanar,
     DacTable::ega},
    {0x25, true, 640, 480, 80, 30, 16, 0xa000, 0xe3, kSeqPlanar, kAttrPlanar, kGcPlanar,
     DacTable::ega},
    {0x29, true, 800, 600, 100, 37, 16, 0xea60, 0x2f, kSeqPlanar, kAttrPlanar, kGcPlanar,
     DacTable::ega},
};

// 15h and 2Ah are 21 and 42 of the 6-bit maximum 63, so adding the two parts gives 3Fh and cannot
// overflow a DAC component.
constexpr uint8_t third(int bit) {
  return bit ? 0x15 : 0;
}
constexpr uint8_t two_thirds(int bit) {
  return bit ? 0x2a : 0;
}

}  // namespace

// The caller strips bit 7 first; 92h would find nothing, while 12h does. The result is a copy of
// the table entry.
std::optional<VideoModeParams> vga_mode_params(uint8_t mode) {
  for (const VideoModeParams& m : kModes)
    if (m.number == mode) return m;
  return std::nullopt;
}

std::array<uint8_t, 3> dac_default(DacTable t, int i) {
  if (i >= 0x40) return {0, 0, 0};
  switch (t) {
    case DacTable::ega:
      // Register 14h has bits 2 and 4 set: red gets 2Ah, green 15h and blue 0, which is brown.
      return {static_cast<uint8_t>(two_thirds(i >> 2 & 1) + third(i >> 5 & 1)),
              static_cast<uint8_t>(two_thirds(i >> 1 & 1) + third(i >> 4 & 1)),
              static_cast<uint8_t>(two_thirds(i & 1) + third(i >> 3 & 1))};
    case DacTable::cga: {
      const int bright = i >> 4 & 1;
      // Plain colour 6 would be 2A 2A 00, a dark yellow, so green is halved to 15h. Bright 16h
      // keeps the regular sum, 3F 3F 15. Bits 3 and 5 are ignored, so the 16 colours repeat.
      const bool brown = (i & 7) == 6 && !bright;
      return {static_cast<uint8_t>(two_thirds(i >> 2 & 1) + third(bright)),
              static_cast<uint8_t>(brown ? 0x15 : two_thirds(i >> 1 & 1) + third(bright)),
              static_cast<uint8_t>(two_thirds(i & 1) + third(bright))};
    }
    case DacTable::mono: {
      // 08h gives 2Ah, 10h gives 15h and 18h gives 3Fh, the same in all three components.
      const auto v = static_cast<uint8_t>(two_thirds(i >> 3 & 1) + third(i >> 4 & 1));
      return {v, v, v};
    }
  }
  return {0, 0, 0};
}
