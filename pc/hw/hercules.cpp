// The Hercules card model: its page, CRTC and ports.
#include "pc/hw/hercules.h"

#include <algorithm>
#include <cstring>

// Port writes land in one global state, herc, and the geometry of the picture is worked out from
// its registers on request. The decoded size of the page is kept ready instead, because the inline
// memory accessors compare each offset with it, so it has to be recomputed whenever the card or
// the configuration changes. Accepted CRTC, mode and configuration writes also raise the change
// flags that front ends poll. A reset during static initialisation gives the card its power-on
// state.
Hercules herc;

namespace {

// Defined bits of the 6845 registers R0-R17.
constexpr std::array<uint8_t, 18> kCrtcMask = {0xff, 0xff, 0xff, 0x0f, 0x7f, 0x1f,
                                               0x7f, 0x7f, 0x03, 0x1f, 0x7f, 0x1f,
                                               0x3f, 0xff, 0x3f, 0xff, 0x3f, 0xff};
constexpr uint8_t kFirstReadable = 14;  // R14, R15 cursor; R16, R17 light pen
constexpr uint8_t kFirstReadOnly = 16;
constexpr uint8_t kModeGraphics = 0x02, kModeEnable = 0x08, kModePage1 = 0x80;
constexpr uint8_t kConfigGraphics = 0x01, kConfigUpper = 0x02;
constexpr int kMaxSide = 1024;

// The first four reads after a reset give 01h, 80h, 09h and 88h, so a loop that waits for either
// level of a retrace bit ends.
uint8_t status() {
  const uint32_t n = herc.status_reads++;
  return static_cast<uint8_t>(((n & 1) ? 0x80 : 0) | ((n & 1) ? 0 : 0x01) | ((n & 2) ? 0x08 : 0));
}

}  // namespace

void hercules_update_window() {
  if (installed_card() != VideoCard::hercules)
    herc.window = 0;
  else
    herc.window = (herc.config & kConfigUpper) ? 0x10000 : 0x8000;
}

void hercules_port_write(uint16_t port, uint8_t value) {
  if (port >= 0x3b0 && port <= 0x3b7) {
    if (!(port & 1)) {
      // Five bits allow indexes up to 31 while the array holds 18 registers, so both the write and
      // the read path check the range before they use the index.
      herc.crtc_index = value & 0x1f;
    } else if (herc.crtc_index < kFirstReadOnly) {
      herc.crtc[herc.crtc_index] = value & kCrtcMask[herc.crtc_index];
      note_video_change();
    }
    return;
  }
  switch (port) {
    case 0x3b8:
      herc.mode = value;
      note_video_change();
      break;
    case 0x3bf:
      herc.config = value & 0x03;
      hercules_update_window();
      note_video_change();
      break;
    default:
      break;
  }
}

uint8_t hercules_port_read(uint16_t port) {
  if (port >= 0x3b0 && port <= 0x3b7) {
    if (!(port & 1)) return 0xff;
    const uint8_t i = herc.crtc_index;
    return i >= kFirstReadable && i < herc.crtc.size() ? herc.crtc[i] : 0x00;
  }
  if (port == 0x3ba) return status();
  return 0xff;
}

void hercules_reset() {
  // This clears the window as well, so it is recomputed once the configuration is set.
  std::memset(&herc, 0, sizeof herc);
  herc.config = kConfigGraphics | kConfigUpper;
  hercules_update_window();
  note_video_change();
}

HerculesDisplay hercules_display() {
  HerculesDisplay d{};
  d.graphics = (herc.mode & kModeGraphics) && (herc.config & kConfigGraphics);
  d.columns = herc.crtc[1];
  d.scanlines = herc.crtc[9] + 1;
  d.start = static_cast<uint16_t>(herc.crtc[12] << 8 | herc.crtc[13]);
  d.base = (herc.mode & kModePage1) && (herc.config & kConfigUpper) ? 0x8000 : 0;
  d.width = std::min(d.columns * (d.graphics ? 16 : 9), kMaxSide);
  d.height = std::min(herc.crtc[6] * d.scanlines, kMaxSide);
  d.enabled = (herc.mode & kModeEnable) && d.width > 0 && d.height > 0;
  // The fallback size comes after `enabled` is decided; earlier, an unprogrammed CRTC would count
  // as a valid raster.
  if (d.width == 0 || d.height == 0) {
    d.width = 720;
    d.height = 350;
  }
  return d;
}

namespace {
[[maybe_unused]] const bool powered_on = (hercules_reset(), true);
}  // namespace
