#pragma once
// How the modelled PC is set up, from the QMCFG_* environment variables and the command line's
// equal options, which beat them:
//   QMCFG_ADAPTER   --adapter=    vga (default) or hercules
//   QMCFG_FRONTEND  --frontend=   window (default) or headless (--headless)
//   QMCFG_KEYS      --keys=       the key script of a headless run (none: ends at the first wait)
//   QMCFG_SNAPSHOT  --snapshot=   a PNG of the final screen, written when the program ends
//   QMCFG_SCALE     --scale=      the window's integer scale, 1-8 (default: 2 when it fits)
// QMCFG_DOS_ROOT, the host directory behind C:\, is read by the DOS layer (pc/dos/path.h).
#include <optional>
#include <string>

#include "pc/hw/card.h"

enum class FrontendKind { window, headless };

struct FrontendSettings {
  VideoCard card = VideoCard::vga;
  FrontendKind kind = FrontendKind::window;
  int scale = 0;  // 0: chosen from the desktop's size
  std::string keys;
  std::string snapshot;
  std::string folder;     // the host folder the program runs in, for the window's title
  std::string dosfolder;  // its DOS form in UTF-8 ("C:\basic\lab"), empty when it has none
};

constexpr int kMaxWindowScale = 8;

// Values given on the command line, each one set only when given.
struct SettingOptions {
  std::optional<std::string> adapter, frontend, keys, snapshot, scale;
};

// Reads the variables through `lookup` (getenv by default), each replaced by its option when
// that is given. False with a message naming the variable or option for a value that is not
// understood.
bool settingsfrom(const SettingOptions& options, FrontendSettings* settings, std::string* error,
                  const char* (*lookup)(const char*) = nullptr);
bool settingsfromenv(FrontendSettings* settings, std::string* error,
                     const char* (*lookup)(const char*) = nullptr);

// The window's title: the program and the folder's name, then its DOS form when it has one
// ("qmcfg — lab (C:\basic\lab)"). Control characters and bytes that are no UTF-8 are spelt
// \xNN, so that the title is UTF-8 and shows every byte of the name.
std::string windowtitle(const FrontendSettings& settings);
