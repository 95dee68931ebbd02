#include "pc/frontend/settings.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

const char* hostenv(const char* name) {
  return std::getenv(name);
}

bool bad(std::string* error, const char* name, std::string_view value, const char* expected) {
  *error = std::string(name) + "=" + std::string(value) + " is not understood; use " + expected;
  return false;
}

}  // namespace

bool settingsfromenv(FrontendSettings* settings, std::string* error,
                     const char* (*lookup)(const char*)) {
  if (!lookup) lookup = hostenv;
  auto value = [&](const char* name) -> std::string_view {
    const char* v = lookup(name);
    return v ? v : "";
  };
  FrontendSettings s;
  if (const auto a = value("QMCFG_ADAPTER"); a == "hercules") {
    s.card = VideoCard::hercules;
  } else if (!a.empty() && a != "vga") {
    return bad(error, "QMCFG_ADAPTER", a, "vga or hercules");
  }
  if (const auto f = value("QMCFG_FRONTEND"); f == "headless") {
    s.kind = FrontendKind::headless;
  } else if (!f.empty() && f != "window") {
    return bad(error, "QMCFG_FRONTEND", f, "window or headless");
  }
  if (const auto sc = value("QMCFG_SCALE"); !sc.empty()) {
    const auto r = std::from_chars(sc.data(), sc.data() + sc.size(), s.scale);
    if (r.ec != std::errc() || r.ptr != sc.data() + sc.size() || s.scale < 1 ||
        s.scale > kMaxWindowScale)
      return bad(error, "QMCFG_SCALE", sc, "a whole number from 1 to 8");
  }
  s.keys = value("QMCFG_KEYS");
  s.snapshot = value("QMCFG_SNAPSHOT");
  *settings = std::move(s);
  return true;
}
