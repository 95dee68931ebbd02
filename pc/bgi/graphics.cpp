// Driver registration, card detection and the switch to graphics.
#include "pc/bgi/graphics.h"

#include <cstring>

#include "pc/bgi/driverimage.h"
#include "pc/cpu.h"
#include "pc/hw/card.h"
#include "pc/hw/ports.h"

namespace {

using namespace bgidriver;

// Keeps one image pointer per adapter and switches the card from what those images say.
// Registration checks an image and stores only its address, and initgraph later reads modes out of
// that same memory, so an image must stay alive and unchanged until bgi_reset. initgraph settles
// the driver, then the card, the image and the mode, and writes to the card only once all four
// hold. Both paths leave their outcome in lastresult.
struct Registered {
  const uint8_t* herc = nullptr;
  const uint8_t* egavga = nullptr;
};
Registered drivers;
int16_t lastresult = GRAPH_NOTINITIALISED;

int16_t setresult(int16_t r) {
  lastresult = r;
  return r;
}

// The length is checked against both limits before the checksum reads through it. The fields up to
// byte 18 are read first, so the caller's memory must reach at least that far.
bool wellformed(const uint8_t* p) {
  if (std::memcmp(p, magic.data(), magic.size()) != 0 || p[6] != version) return false;
  if (p[7] != planar && p[7] != hercules) return false;
  const uint16_t length = word(p + 16);
  const std::size_t modes = p[18];
  std::size_t needed = headerbytes + modes * modebytes + 2;
  if (p[7] == hercules) needed += 1 + herculescrtc;
  if (modes == 0 || length < needed || length > maxbytes) return false;
  return checksum(p, length - 2) == word(p + length - 2);
}

const uint8_t* modeentry(const uint8_t* image, int16_t mode) {
  return image + headerbytes + mode * modebytes;
}

void setherculesmode(const uint8_t* image) {
  // The mode count used as an index lands just past the last entry, where the control byte and
  // CRTC values follow.
  const uint8_t* regs = modeentry(image, image[18]);
  outp(0x3b8, regs[0] & ~0x08);  // display off while the CRTC changes
  for (uint8_t i = 0; i < herculescrtc; ++i) {
    outp(0x3b4, i);
    outp(0x3b5, regs[1 + i]);
  }
  outp(0x3b8, regs[0]);
}

void setplanarmode(const uint8_t* entry) {
  Regs r;
  // AL gets the mode number and AH stays 0, which is the BIOS call to set a video mode.
  r.ax = entry[0];
  intcall(0x10, r);
}

}  // namespace

int16_t registerfarbgidriver(const void* image) {
  const auto* p = static_cast<const uint8_t*>(image);
  if (!p || !wellformed(p)) return setresult(GRAPH_INVALIDDRIVER);
  setresult(GRAPH_OK);
  if (p[7] == hercules) {
    drivers.herc = p;
    return DRIVER_HERC;
  }
  drivers.egavga = p;
  return DRIVER_EGAVGA;
}

void initgraph(int16_t* driver, int16_t* mode, const char*) {
  if (*driver == DETECT) {
    *driver = installed_card() == VideoCard::hercules ? DRIVER_HERC : DRIVER_EGAVGA;
    const uint8_t* image = *driver == DRIVER_HERC ? drivers.herc : drivers.egavga;
    *mode = image ? static_cast<int16_t>(image[18] - 1) : 0;
  }
  const bool herc = *driver == DRIVER_HERC;
  if (!herc && *driver != DRIVER_EGAVGA) {
    setresult(GRAPH_NOTDETECTED);
    return;
  }
  // A driver named by the caller must match the installed card too.
  if (herc != (installed_card() == VideoCard::hercules)) {
    setresult(GRAPH_NOTDETECTED);
    return;
  }
  const uint8_t* image = herc ? drivers.herc : drivers.egavga;
  if (!image) {
    setresult(GRAPH_DRIVERNOTFOUND);
    return;
  }
  // An image with 3 modes accepts 0 to 2, and detection picks 2.
  if (*mode < 0 || *mode >= image[18]) {
    setresult(GRAPH_INVALIDMODE);
    return;
  }
  const uint8_t* entry = modeentry(image, *mode);
  if (entry[0] == portsmode)
    setherculesmode(image);
  else
    setplanarmode(entry);
  setresult(GRAPH_OK);
}

int16_t graphresult() {
  return lastresult;
}

const char* grapherrormsg(int16_t result) {
  switch (result) {
    case GRAPH_OK:
      return "No error";
    case GRAPH_NOTINITIALISED:
      return "Graphics not initialised";
    case GRAPH_NOTDETECTED:
      return "No supported graphics card found";
    case GRAPH_DRIVERNOTFOUND:
      return "Graphics driver not registered";
    case GRAPH_INVALIDDRIVER:
      return "Graphics driver image is damaged or of an unknown format";
    case GRAPH_INVALIDMODE:
      return "Graphics mode not offered by the driver";
    default:
      return "Unknown graphics error";
  }
}

void bgi_reset() {
  drivers = {};
  lastresult = GRAPH_NOTINITIALISED;
}
