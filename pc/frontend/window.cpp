#include "pc/frontend/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/bios/keyboard.h"
#include "pc/frontend/frontend.h"
#include "pc/frontend/pckeys.h"
#include "pc/frontend/scaler.h"
#include "pc/frontend/x11watch.h"

namespace {

constexpr int kBaseWidth = 640, kBaseHeight = 480;  // the 4:3 shape at scale 1
constexpr uint32_t kFrameIntervalMs = 16;           // about 60 presents a second

// The key words of the keys that do not type text, by SDL scan code.
struct ScanEntry {
  SDL_Scancode sdl;
  PcKey key;
};
constexpr ScanEntry kControlKeys[] = {
    {SDL_SCANCODE_RETURN, pckey::enter},      {SDL_SCANCODE_KP_ENTER, pckey::enter},
    {SDL_SCANCODE_ESCAPE, pckey::esc},        {SDL_SCANCODE_BACKSPACE, pckey::backspace},
    {SDL_SCANCODE_TAB, pckey::tab},           {SDL_SCANCODE_UP, pckey::up},
    {SDL_SCANCODE_DOWN, pckey::down},         {SDL_SCANCODE_LEFT, pckey::left},
    {SDL_SCANCODE_RIGHT, pckey::right},       {SDL_SCANCODE_HOME, pckey::home},
    {SDL_SCANCODE_END, pckey::end},           {SDL_SCANCODE_PAGEUP, pckey::pageup},
    {SDL_SCANCODE_PAGEDOWN, pckey::pagedown}, {SDL_SCANCODE_INSERT, pckey::ins},
    {SDL_SCANCODE_DELETE, pckey::del},        {SDL_SCANCODE_F1, pckey::function(1)},
    {SDL_SCANCODE_F2, pckey::function(2)},    {SDL_SCANCODE_F3, pckey::function(3)},
    {SDL_SCANCODE_F4, pckey::function(4)},    {SDL_SCANCODE_F5, pckey::function(5)},
    {SDL_SCANCODE_F6, pckey::function(6)},    {SDL_SCANCODE_F7, pckey::function(7)},
    {SDL_SCANCODE_F8, pckey::function(8)},    {SDL_SCANCODE_F9, pckey::function(9)},
    {SDL_SCANCODE_F10, pckey::function(10)},
};
// The keypad without Num Lock.
constexpr ScanEntry kKeypadKeys[] = {
    {SDL_SCANCODE_KP_7, pckey::home},   {SDL_SCANCODE_KP_8, pckey::up},
    {SDL_SCANCODE_KP_9, pckey::pageup}, {SDL_SCANCODE_KP_4, pckey::left},
    {SDL_SCANCODE_KP_6, pckey::right},  {SDL_SCANCODE_KP_1, pckey::end},
    {SDL_SCANCODE_KP_2, pckey::down},   {SDL_SCANCODE_KP_3, pckey::pagedown},
    {SDL_SCANCODE_KP_0, pckey::ins},    {SDL_SCANCODE_KP_PERIOD, pckey::del},
};

const ScanEntry* find(const ScanEntry* first, const ScanEntry* last, SDL_Scancode s) {
  const ScanEntry* e = std::find_if(first, last, [s](const ScanEntry& x) { return x.sdl == s; });
  return e == last ? nullptr : e;
}

// A letter or other key that would type text: with Ctrl or Alt held there is no text, and the
// key word is made from the key itself.
std::optional<PcKey> chordkey(const SDL_Keysym& k) {
  if (k.sym < 0x20 || k.sym > 0x7e) return std::nullopt;
  const auto plain = asciikey(static_cast<char>(k.sym));
  if (!plain) return std::nullopt;
  if (k.mod & KMOD_CTRL) {
    if (k.sym >= 'a' && k.sym <= 'z') return PcKey{plain->scan, static_cast<uint8_t>(k.sym & 0x1f)};
    return std::nullopt;
  }
  return PcKey{plain->scan, 0};  // Alt + key: scan code only
}

// How the user named the display: "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", both, or "".
std::string displaynames() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = SDL_getenv(variable);
    if (!v || !*v) continue;
    if (!names.empty()) names += ", ";
    names += std::string(variable) + "=" + v;
  }
  return names;
}

// Where the picture goes in a window of w x h: the largest 4:3 rectangle that fits, at a whole
// multiple of 640x480 when it can be, centred.
PixelRect picturearea(int w, int h) {
  PixelRect r;
  const int scale = std::min(w / kBaseWidth, h / kBaseHeight);
  if (scale >= 1) {
    r.w = kBaseWidth * scale;
    r.h = kBaseHeight * scale;
  } else {
    r.w = std::max(std::min(w, h * 4 / 3), 1);
    r.h = std::max(r.w * 3 / 4, 1);
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

// The smallest rectangle that holds every pixel in which the two pictures (of one size)
// differ.
PixelRect changedpixels(const ScreenPicture& before, const ScreenPicture& now) {
  int x0 = now.width, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < now.height; ++y) {
    const uint32_t* a = &before.rgb[static_cast<std::size_t>(y) * now.width];
    const uint32_t* b = &now.rgb[static_cast<std::size_t>(y) * now.width];
    if (std::equal(a, a + now.width, b)) continue;
    if (y0 < 0) y0 = y;
    y1 = y;
    int first = 0, last = now.width - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
  }
  if (y0 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Shown through the window's own framebuffer (SDL's window surface with acceleration off, on
// X11 a shared-memory image): the picture is scaled in software, so no GPU driver is loaded,
// and only the part that changed is sent to the display.
class SdlWindow final : public WindowFrontend {
 public:
  SdlWindow(ScreenKeeper* screen) : screen_(screen) {}
  // The window itself is left to the end of the process (closewindowfrontend).
  ~SdlWindow() override {
    if (staging_) SDL_FreeSurface(staging_);
  }

  bool create(const FrontendSettings& s, std::string* error) {
    int scale = s.scale;
    if (scale == 0) {
      SDL_Rect usable;
      scale = 2;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
          (usable.w < 2 * kBaseWidth || usable.h < 2 * kBaseHeight))
        scale = 1;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow("qmcfg", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth * scale, kBaseHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) {
      *error = std::string("cannot open the window: ") + SDL_GetError();
      return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
      xwindow_ = info.info.x11.window;
      const char* display = SDL_getenv("DISPLAY");
      watchx11display(display ? display : "", xwindow_);
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // to hear of the window's destruction
    }
    SDL_StartTextInput();
    return true;
  }

  void pump(int timeout_ms) override {
    presentifdue();
    int wait = timeout_ms;
    if (pending_) {
      const uint32_t since = SDL_GetTicks() - lastpresent_;
      const int frame = since >= kFrameIntervalMs ? 0 : static_cast<int>(kFrameIntervalMs - since);
      wait = wait < 0 ? frame : std::min(wait, frame);
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait)) {
      handle(e);
      while (SDL_PollEvent(&e)) handle(e);
    }
    presentifdue();
  }

  unsigned long presented() const override { return presented_; }

 private:
  void presentifdue() {
    if (screen_->refresh()) pending_ = true;
    if (!pending_ || SDL_GetTicks() - lastpresent_ < kFrameIntervalMs) return;
    present();
  }

  void present() {
    pending_ = false;
    const ScreenPicture& p = screen_->latest();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (p.width <= 0 || !surface) return;
    const PixelRect area = picturearea(surface->w, surface->h);
    SDL_Surface* target = drawingsurface(surface, area);
    if (!target) return;
    scaler_.setup(p.width, p.height, area.w, area.h);
    const bool whole =
        redrawall_ || surface != surface_ || p.width != shown_.width || p.height != shown_.height;
    const PixelRect changed = whole ? PixelRect{0, 0, p.width, p.height} : changedpixels(shown_, p);
    const PixelRect part = whole ? PixelRect{0, 0, area.w, area.h} : scaler_.affected(changed);
    if (part.empty()) return;

    if (SDL_LockSurface(target) != 0) return;
    uint32_t* pixels = static_cast<uint32_t*>(target->pixels);
    const int pitch = target->pitch / 4;
    if (target == surface) {
      if (whole) std::fill(pixels, pixels + static_cast<std::size_t>(pitch) * surface->h, 0);
      pixels += static_cast<std::ptrdiff_t>(area.y) * pitch + area.x;
    }
    scaler_.draw(p, part, pixels, pitch);
    SDL_UnlockSurface(target);

    SDL_Rect shown{area.x + part.x, area.y + part.y, part.w, part.h};
    if (target != surface) {
      if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      SDL_Rect from{part.x, part.y, part.w, part.h}, to = shown;
      SDL_BlitSurface(target, &from, surface, &to);
    }
    if (whole)
      SDL_UpdateWindowSurface(window_);
    else
      SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
    if (whole) {
      shown_ = p;
    } else {
      const auto first = p.rgb.begin() + static_cast<std::ptrdiff_t>(changed.y) * p.width;
      std::copy(first, first + static_cast<std::ptrdiff_t>(changed.h) * p.width,
                shown_.rgb.begin() + (first - p.rgb.begin()));
    }
    surface_ = surface;
    redrawall_ = false;
    lastpresent_ = SDL_GetTicks();
    ++presented_;
  }

  // The window surface itself when it takes 0x00rrggbb words, else a surface of the picture
  // area in that format, blitted (and converted) into the window surface.
  SDL_Surface* drawingsurface(SDL_Surface* surface, PixelRect area) {
    const uint32_t f = surface->format->format;
    if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) return surface;
    if (!staging_ || staging_->w != area.w || staging_->h != area.h) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGB888);
      redrawall_ = true;
    }
    return staging_;
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        runclosehandler();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          pending_ = true;
          redrawall_ = true;
        }
        break;
      case SDL_SYSWMEVENT:
        if (e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
            e.syswm.msg->msg.x11.event.type == DestroyNotify &&
            e.syswm.msg->msg.x11.event.xdestroywindow.window == xwindow_)
          x11windowdestroyed();
        break;
      case SDL_KEYDOWN:
        keydown(e.key.keysym);
        break;
      case SDL_TEXTINPUT: {
        std::vector<PcKey> keys;
        // Characters with no key word (other scripts, symbols) are dropped one at a time.
        const std::string_view text = e.text.text;
        for (std::size_t i = 0; i < text.size();) {
          std::size_t n = 1;
          while (i + n < text.size() && (static_cast<uint8_t>(text[i + n]) & 0xc0) == 0x80) ++n;
          typedkeys(text.substr(i, n), &keys);
          i += n;
        }
        for (const PcKey& k : keys) bios_key_press(k.scan, k.ascii);
        break;
      }
      default:
        break;
    }
  }

  void keydown(const SDL_Keysym& k) {
    if (k.scancode == SDL_SCANCODE_PAUSE && (k.mod & KMOD_CTRL)) {
      bios_ctrl_break();
      return;
    }
    const ScanEntry* e = find(std::begin(kControlKeys), std::end(kControlKeys), k.scancode);
    if (!e && !(k.mod & KMOD_NUM))
      e = find(std::begin(kKeypadKeys), std::end(kKeypadKeys), k.scancode);
    if (e) {
      bios_key_press(e->key.scan, e->key.ascii);
      return;
    }
    if (k.mod & (KMOD_CTRL | KMOD_LALT))
      if (const auto chord = chordkey(k)) bios_key_press(chord->scan, chord->ascii);
    // Everything else types text and arrives as SDL_TEXTINPUT.
  }

  ScreenKeeper* screen_;
  SDL_Window* window_ = nullptr;
  Window xwindow_ = 0;
  SDL_Surface* surface_ = nullptr;  // the window surface last drawn into
  SDL_Surface* staging_ = nullptr;
  PictureScaler scaler_;
  ScreenPicture shown_;  // the picture as last presented
  bool redrawall_ = true;
  uint32_t lastpresent_ = 0;
  bool pending_ = true;
  unsigned long presented_ = 0;
};

}  // namespace

std::unique_ptr<WindowFrontend> WindowFrontend::open(const FrontendSettings& settings,
                                                     ScreenKeeper* screen, std::string* error) {
  const std::string hint = "; without a display, run with QMCFG_FRONTEND=headless";
  const std::string named = displaynames();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (named.empty() && !asked) {
    *error = "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)" + hint;
    return nullptr;
  }
  const std::string where = named.empty() ? std::string("a window") : "the display " + named;
  // Only the kinds of display that were named are tried: a failed X display is then reported
  // as such, without the words of a Wayland library that had nothing to connect to.
  if (!asked) {
    std::string drivers;
    if (SDL_getenv("DISPLAY")) drivers = "x11";
    if (SDL_getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // Watched from the first connection on: the server may go away while SDL is still opening.
  if (const char* display = SDL_getenv("DISPLAY")) watchx11display(display, 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = "cannot open " + where + " (" + SDL_GetError() + ")" + hint;
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; a window there would sit
  // unseen forever, so they count only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_Quit();
    *error = "cannot open " + where + " (no display answered)" + hint;
    return nullptr;
  }
  auto w = std::make_unique<SdlWindow>(screen);
  if (!w->create(settings, error)) {
    SDL_Quit();
    return nullptr;
  }
  return w;
}

void closewindowfrontend() {
  // Nothing: the process is ending, and the display server closes the window with the
  // connection. Closing it through SDL first would destroy the window while a wake-up message
  // that SDL sent it over a second connection may still be on its way; the server then
  // refuses that message, and SDL, having put the X library's own error handler back, lets
  // it end the program with its text and status 1 after all. A display that went away could
  // not be closed through anyway.
}
