#pragma once
// How the modelled PC is set up, from the QMCFG_* environment variables:
//   QMCFG_ADAPTER   vga (default) or hercules
//   QMCFG_FRONTEND  window (default) or headless
//   QMCFG_KEYS      the key script of a headless run (none: the run ends at the first wait)
//   QMCFG_SNAPSHOT  a PNG of the final screen, written when the program ends
//   QMCFG_SCALE     the window's integer scale, 1-8 (default: 2 when it fits the desktop)
// QMCFG_DOS_ROOT, the host directory behind C:\, is read by the DOS layer (pc/dos/path.h).
#include <string>

#include "pc/hw/card.h"

enum class FrontendKind { window, headless };

struct FrontendSettings {
  VideoCard card = VideoCard::vga;
  FrontendKind kind = FrontendKind::window;
  int scale = 0;  // 0: chosen from the desktop's size
  std::string keys;
  std::string snapshot;
};

constexpr int kMaxWindowScale = 8;

// Reads the variables through `lookup` (getenv by default). False with a message for a value
// that is not understood.
bool settingsfromenv(FrontendSettings* settings, std::string* error,
                     const char* (*lookup)(const char*) = nullptr);
