#include "pc/frontend/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/bios/keyboard.h"
#include "pc/frontend/frontend.h"
#include "pc/frontend/pckeys.h"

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

class SdlWindow final : public WindowFrontend {
 public:
  SdlWindow(ScreenKeeper* screen) : screen_(screen) {}
  ~SdlWindow() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window_ = SDL_CreateWindow("qmcfg", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth * scale, kBaseHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      *error = std::string("cannot open the window: ") + SDL_GetError();
      return false;
    }
    SDL_StartTextInput();
    return true;
  }

  void pump(int timeout_ms) override {
    presentifdue();
    int wait = timeout_ms;
    if (pending_) {
      const uint32_t since = SDL_GetTicks() - lastpresent_;
      wait = std::min<int>(wait, since >= kFrameIntervalMs ? 0 : kFrameIntervalMs - since);
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::max(wait, 0))) {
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
    const ScreenPicture& p = screen_->latest();
    if (p.width <= 0) return;
    if (!texture_ || p.width != texw_ || p.height != texh_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   p.width, p.height);
      texw_ = p.width;
      texh_ = p.height;
    }
    if (!texture_) return;
    SDL_UpdateTexture(texture_, nullptr, p.rgb.data(), p.width * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The largest 4:3 rectangle that fits, at a whole multiple of 640x480 when it can be.
    int scale = std::min(w / kBaseWidth, h / kBaseHeight);
    SDL_Rect dst;
    if (scale >= 1) {
      dst.w = kBaseWidth * scale;
      dst.h = kBaseHeight * scale;
    } else {
      dst.w = std::min(w, h * 4 / 3);
      dst.h = dst.w * 3 / 4;
    }
    dst.x = (w - dst.w) / 2;
    dst.y = (h - dst.h) / 2;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    lastpresent_ = SDL_GetTicks();
    pending_ = false;
    ++presented_;
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        runclosehandler();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          pending_ = true;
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
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texw_ = 0, texh_ = 0;
  uint32_t lastpresent_ = 0;
  bool pending_ = true;
  unsigned long presented_ = 0;
};

}  // namespace

std::unique_ptr<WindowFrontend> WindowFrontend::open(const FrontendSettings& settings,
                                                     ScreenKeeper* screen, std::string* error) {
  const char* nodisplay = "; without a display, run with QMCFG_FRONTEND=headless";
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    *error = std::string(
                 "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are "
                 "not set)") +
             nodisplay;
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a window (") + SDL_GetError() + ")" + nodisplay;
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; a window there would sit
  // unseen forever, so they count only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_Quit();
    *error = std::string(
                 "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are "
                 "not set)") +
             nodisplay;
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
  SDL_Quit();
}
