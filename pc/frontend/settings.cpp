// The front end's settings from the QMCFG_* variables and their command-line options, and the
// window title that names the folder.
#include "pc/frontend/settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "i18n/format.h"
#include "i18n/i18n.h"
#include "i18n/printable.h"
#include "johab/transcode.h"

namespace {

// Turns command-line options and environment variables into one checked FrontendSettings, and
// builds the window title from the folder names. Each value travels with the name it was given
// under, so that bad() can quote that name in its message. The settings are gathered in a local
// object that reaches the caller only after every check has passed. A caller may supply its own
// lookup function; null means the process environment.
const char* hostenv(const char* name) {
  return std::getenv(name);
}

// One setting's value and the name it was given under: "QMCFG_SCALE" or "--scale".
struct Given {
  // A view into the option's string or the looked-up variable, so it must not outlive them.
  std::string_view value;
  std::string name;
};

// `expected` is a text marked for translation.
bool bad(std::string* error, const Given& g, const char* expected) {
  *error = i18n::format(_("%s=%s is not understood; use %s"), g.name.c_str(),
                        printable(g.value).c_str(), _(expected));
  return false;
}

// Bytes of no valid UTF-8 sequence spelt \xNN; valid UTF-8 kept.
std::string asutf8(std::string_view text) {
  if (johab::isvalidutf8(text)) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // The longest valid sequence starting here, if any (UTF-8 sequences are 1 to 4 bytes).
    size_t n = 0;
    for (size_t len = 1; len <= 4 && i + len <= text.size() && !n; ++len)
      if (johab::isvalidutf8(text.substr(i, len))) n = len;
    if (n) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      // Room for a backslash, x, two digits and the NUL. Only one byte is given up before decoding
      // is tried again, so an invalid byte between two letters leaves both letters intact.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += hex;
      ++i;
    }
  }
  return out;
}

// The last component of a path: "/srv/games/" gives "games". The size checks keep "/" as it is
// instead of reducing it to nothing.
std::string basename(const std::string& folder) {
  std::string_view f = folder;
  while (f.size() > 1 && f.back() == '/') f.remove_suffix(1);
  const size_t slash = f.rfind('/');
  if (slash != std::string_view::npos && f.size() > 1) f.remove_prefix(slash + 1);
  return std::string(f);
}

}  // namespace

bool settingsfrom(const SettingOptions& options, FrontendSettings* settings, std::string* error,
                  const char* (*lookup)(const char*)) {
  if (!lookup) lookup = hostenv;
  auto given = [&](const std::optional<std::string>& option, const char* optionname,
                   const char* variable) -> Given {
    // An option that is present wins even when empty: it hides the variable and leaves the default
    // in force. An unset variable counts as an empty one.
    if (option) return {*option, optionname};
    const char* v = lookup(variable);
    return {v ? v : "", variable};
  };
  FrontendSettings s;
  if (const Given a = given(options.adapter, "--adapter", "QMCFG_ADAPTER"); a.value == "hercules") {
    s.card = VideoCard::hercules;
  } else if (!a.value.empty() && a.value != "vga") {
    return bad(error, a, N_("vga or hercules"));
  }
  if (const Given f = given(options.frontend, "--frontend", "QMCFG_FRONTEND");
      f.value == "headless") {
    s.kind = FrontendKind::headless;
  } else if (!f.value.empty() && f.value != "window") {
    return bad(error, f, N_("window or headless"));
  }
  if (const Given sc = given(options.scale, "--scale", "QMCFG_SCALE"); !sc.value.empty()) {
    const char* end = sc.value.data() + sc.value.size();
    const auto r = std::from_chars(sc.value.data(), end, s.scale);
    // from_chars stops at the first character it cannot use, so "2x" parses as 2 and only the
    // comparison with end rejects it.
    if (r.ec != std::errc() || r.ptr != end || s.scale < 1 || s.scale > kMaxWindowScale)
      return bad(error, sc, N_("a whole number from 1 to 8"));
  }
  s.keys = given(options.keys, "--keys", "QMCFG_KEYS").value;
  s.snapshot = given(options.snapshot, "--snapshot", "QMCFG_SNAPSHOT").value;
  *settings = std::move(s);
  return true;
}

bool settingsfromenv(FrontendSettings* settings, std::string* error,
                     const char* (*lookup)(const char*)) {
  return settingsfrom({}, settings, error, lookup);
}

std::string windowtitle(const FrontendSettings& settings) {
  std::string title = "qmcfg";
  if (settings.folder.empty()) return title;
  // asutf8 comes last so that whatever bytes printable lets through, the title is valid UTF-8.
  title += " \u2014 " + asutf8(printable(basename(settings.folder)));
  if (!settings.dosfolder.empty()) title += " (" + asutf8(printable(settings.dosfolder)) + ")";
  return title;
}
