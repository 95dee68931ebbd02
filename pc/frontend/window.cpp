// The SDL2 window: the picture presented, keys and text input, and the window's events.
#include "pc/frontend/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "i18n/format.h"
#include "i18n/i18n.h"
#include "pc/bios/hangulkbd.h"
#include "pc/bios/keyboard.h"
#include "pc/dos/exit.h"
#include "pc/frontend/frontend.h"
#include "pc/frontend/pckeys.h"
#include "pc/frontend/scaler.h"
#include "pc/frontend/textorder.h"
#include "pc/frontend/windowfit.h"
#include "pc/frontend/x11watch.h"

namespace {

constexpr uint32_t kFrameIntervalMs = 16;  // about 60 presents a second
// How long a window manager that gives frame sizes may take to frame the window: long, so that
// a loaded machine's late frame still counts; without one nothing is waited for.
constexpr uint32_t kFrameWaitMs = 10000;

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

// The same keys as the display server names them (after Num Lock and Shift), for its own key
// presses while text input is on.
struct XKeyEntry {
  KeySym sym;
  PcKey key;
};
constexpr XKeyEntry kXControlKeys[] = {
    {XK_Return, pckey::enter},   {XK_KP_Enter, pckey::enter},
    {XK_Escape, pckey::esc},     {XK_BackSpace, pckey::backspace},
    {XK_Tab, pckey::tab},        {XK_ISO_Left_Tab, pckey::tab},
    {XK_Up, pckey::up},          {XK_KP_Up, pckey::up},
    {XK_Down, pckey::down},      {XK_KP_Down, pckey::down},
    {XK_Left, pckey::left},      {XK_KP_Left, pckey::left},
    {XK_Right, pckey::right},    {XK_KP_Right, pckey::right},
    {XK_Home, pckey::home},      {XK_KP_Home, pckey::home},
    {XK_End, pckey::end},        {XK_KP_End, pckey::end},
    {XK_Prior, pckey::pageup},   {XK_KP_Prior, pckey::pageup},
    {XK_Next, pckey::pagedown},  {XK_KP_Next, pckey::pagedown},
    {XK_Insert, pckey::ins},     {XK_KP_Insert, pckey::ins},
    {XK_Delete, pckey::del},     {XK_KP_Delete, pckey::del},
    {XK_F1, pckey::function(1)}, {XK_F2, pckey::function(2)},
    {XK_F3, pckey::function(3)}, {XK_F4, pckey::function(4)},
    {XK_F5, pckey::function(5)}, {XK_F6, pckey::function(6)},
    {XK_F7, pckey::function(7)}, {XK_F8, pckey::function(8)},
    {XK_F9, pckey::function(9)}, {XK_F10, pckey::function(10)},
};

// A letter or other key that would type text (`sym`, the key's own character): with Ctrl or
// Alt held there is no text, and the key word is made from the key itself.
std::optional<PcKey> chordkey(long sym, bool ctrl) {
  if (sym < 0x20 || sym > 0x7e) return std::nullopt;
  const auto plain = asciikey(static_cast<char>(sym));
  if (!plain) return std::nullopt;
  if (ctrl) {
    if (sym >= 'a' && sym <= 'z') return PcKey{plain->scan, static_cast<uint8_t>(sym & 0x1f)};
    return std::nullopt;
  }
  return PcKey{plain->scan, 0};  // Alt + key: scan code only
}

// The character a printable key types with Shift and Caps Lock as they are, on the US layout the
// key words come from (letters follow the desktop's layout). Used while text input is off.
char shiftedchar(char c, bool shift, bool caps) {
  if (c >= 'a' && c <= 'z') return shift != caps ? static_cast<char>(c - 'a' + 'A') : c;
  if (!shift) return c;
  static constexpr std::string_view plain = "`1234567890-=[]\\;',./";
  static constexpr std::string_view shifted = "~!@#$%^&*()_+{}|:\"<>?";
  const auto at = plain.find(c);
  return at == std::string_view::npos ? c : shifted[at];
}

// What a key press is to the program: a key word, Ctrl-Break, the fullscreen toggle (Alt+Enter,
// F11), or text, which is the input method's while text input is on.
struct Press {
  enum Kind : uint8_t { text, keyword, ctrlbreak, fullscreen } kind = text;
  PcKey key{};
};

Press xpress(const XKeyEvent& event, std::string* text) {
  XKeyEvent e = event;
  KeySym sym = NoSymbol;
  char buf[16];
  const int n = XLookupString(&e, buf, sizeof buf, &sym, nullptr);
  // One printable ASCII character, when that is what the key types.
  const bool ascii = n == 1 && buf[0] >= 0x20 && buf[0] <= 0x7e;
  *text = ascii ? std::string(1, buf[0]) : std::string();
  const bool ctrl = e.state & ControlMask, alt = e.state & Mod1Mask;
  if (sym == XK_F11 || ((sym == XK_Return || sym == XK_KP_Enter) && alt))
    return {Press::fullscreen, {}};
  if ((sym == XK_Pause || sym == XK_Break) && ctrl) return {Press::ctrlbreak, {}};
  for (const XKeyEntry& x : kXControlKeys)
    if (x.sym == sym) return {Press::keyword, x.key};
  if (ctrl || alt)
    if (const auto chord = chordkey(static_cast<long>(XLookupKeysym(&e, 0)), ctrl))
      return {Press::keyword, *chord};
  return {};
}

// A window manager runs that tells each window the size of its frame (_NET_FRAME_EXTENTS among
// the hints it names as supported on the root window).
bool framesizegiven(Display* display) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  if (supported == None || extents == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool given = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    given = std::find(atoms, atoms + count, extents) != atoms + count;
  }
  if (data) XFree(data);
  return given;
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

// The smallest rectangle that holds every pixel in which the two pictures (of one size)
// differ, looking only at the rows that may have changed (rows[y] set).
PixelRect changedpixels(const ScreenPicture& before, const ScreenPicture& now,
                        const std::vector<uint8_t>& rows) {
  int x0 = now.width, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < now.height; ++y) {
    if (!rows[static_cast<std::size_t>(y)]) continue;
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
class SdlWindow final : public WindowFrontend, public TextInputListener {
 public:
  SdlWindow(ScreenKeeper* screen) : screen_(screen) {}
  // The window itself is left to the end of the process (closewindowfrontend).
  ~SdlWindow() override {
    // Ended before the frame came: the scale it had is the one it showed.
    if (fit_.pending) {
      fit_.pending = false;
      notescale();
    }
    hankbd_setlistener(nullptr);
    if (staging_) SDL_FreeSurface(staging_);
  }

  bool create(const FrontendSettings& s, std::string* error) {
    SDL_Rect usable{0, 0, 0, 0};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const int wanted = s.scale ? s.scale : kDefaultWindowScale;
    int scale = known ? fittingscale(wanted, usable.w, usable.h) : wanted;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ =
        SDL_CreateWindow(windowtitle(s).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kBaseWidth * scale, kBaseHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) {
      *error = i18n::format(_("cannot open the window: %s"), SDL_GetError());
      return false;
    }
    fit_ = {known, s.scale, scale, usable.w, usable.h, SDL_GetTicks()};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool x11 = SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11;
    // A frame is waited for only where an X window manager says it gives its size.
    if (!x11 || !framesizegiven(info.info.x11.display)) fit_.pending = false;
    fitframe();
    if (x11) {
      xwindow_ = info.info.x11.window;
      const char* display = SDL_getenv("DISPLAY");
      watchx11display(display ? display : "", xwindow_);
      // To hear of the window's destruction, and of the keys the input method keeps from SDL.
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    // SDL starts with text input on; it is on only while a field waits for text.
    SDL_StopTextInput();
    hankbd_setlistener(this);
    return true;
  }

  // The window manager frames the window a moment after it appears (on X11 its frame's size
  // comes as a property of the window): until then, or for kFrameWaitMs, the window is made
  // smaller if it does not fit the free part of the screen with its frame. A scale smaller than
  // the one asked for is told once the window has its final size.
  void fitframe() {
    if (!fit_.pending) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                        top + left + bottom + right > 0;
    if (!framed && SDL_GetTicks() - fit_.since <= kFrameWaitMs) return;
    fit_.pending = false;
    if (framed) {
      fit_.width -= left + right;
      fit_.height -= top + bottom;
      const int scale = fittingscale(fit_.scale, fit_.width, fit_.height);
      if (scale < fit_.scale) {
        fit_.scale = scale;
        SDL_SetWindowSize(window_, kBaseWidth * scale, kBaseHeight * scale);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }
    notescale();
  }
  void notescale() const {
    if (fit_.scale >= fit_.asked) return;
    /* TRANSLATORS: the scale asked for and its size, the room the screen has for the window
       (inside the window manager's frame), the scale the window opens at and its size. */
    std::fprintf(stderr,
                 _("qmcfg: a window at scale %d (%dx%d) does not fit the screen (room for %dx%d); "
                   "it opens at scale %d (%dx%d)\n"),
                 fit_.asked, kBaseWidth * fit_.asked, kBaseHeight * fit_.asked, fit_.width,
                 fit_.height, fit_.scale, kBaseWidth * fit_.scale, kBaseHeight * fit_.scale);
  }

  void textinputchanged(bool on, const TextInputPlace& place) override {
    if (on != texton_) {
      texton_ = on;
      order_.reset();
      look_.clear();
      if (on)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    }
    if (!on) return;
    place_ = place;
    placetextinput();
  }

  // Tells the input method where the field's cursor cell is in window pixels, for its own
  // windows: again whenever the picture moves in the window (a new size, fullscreen).
  void placetextinput() {
    const ScreenPicture& p = screen_->latest();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (p.width <= 0 || p.height <= 0 || w <= 0 || h <= 0) return;
    const PixelRect area = picturearea(w, h);
    SDL_Rect r{area.x + place_.x * area.w / p.width, area.y + place_.y * area.h / p.height,
               place_.w * area.w / p.width, place_.h * area.h / p.height};
    SDL_SetTextInputRect(&r);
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
      endlook();
      fitframe();
    }
    presentifdue();
  }

  unsigned long presented() const override { return presented_; }

 private:
  void presentifdue() {
    if (screen_->refresh()) {
      pending_ = true;
      // The rows to look at when it is presented, gathered over the captures until then.
      const std::vector<uint8_t>& rows = screen_->changedrows();
      if (rows_.size() != rows.size()) rows_.assign(rows.size(), 1);
      for (std::size_t y = 0; y < rows.size(); ++y) rows_[y] |= rows[y];
    }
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
    const bool whole = redrawall_ || surface != surface_ || p.width != shown_.width ||
                       p.height != shown_.height || p.border != shown_.border;
    if (rows_.size() != static_cast<std::size_t>(p.height))
      rows_.assign(static_cast<std::size_t>(p.height), 1);
    const PixelRect changed =
        whole ? PixelRect{0, 0, p.width, p.height} : changedpixels(shown_, p, rows_);
    std::fill(rows_.begin(), rows_.end(), 0);
    const PixelRect part = whole ? PixelRect{0, 0, area.w, area.h} : scaler_.affected(changed);
    if (part.empty()) return;

    if (SDL_LockSurface(target) != 0) return;
    uint32_t* pixels = static_cast<uint32_t*>(target->pixels);
    const int pitch = target->pitch / 4;
    if (target == surface) {
      if (whole) std::fill(pixels, pixels + static_cast<std::size_t>(pitch) * surface->h, p.border);
      pixels += static_cast<std::ptrdiff_t>(area.y) * pitch + area.x;
    }
    scaler_.draw(p, part, pixels, pitch);
    SDL_UnlockSurface(target);

    SDL_Rect shown{area.x + part.x, area.y + part.y, part.w, part.h};
    if (target != surface) {
      if (whole)
        SDL_FillRect(surface, nullptr,
                     SDL_MapRGB(surface->format, p.border >> 16 & 0xff, p.border >> 8 & 0xff,
                                p.border & 0xff));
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
        // Only SDL's handler of SIGINT and SIGTERM sends it (closing the window does not, see
        // open): the run is ended from outside, and nothing is asked or written.
        dos_exit(0);
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          // The keys of this look go first, in their order; the handler may ask a question,
          // pumping the window again from here.
          endlook();
          runclosehandler();
          break;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          pending_ = true;
          redrawall_ = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && texton_) placetextinput();
        break;
      case SDL_SYSWMEVENT: {
        if (e.syswm.msg->subsystem != SDL_SYSWM_X11) break;
        const XEvent& x = e.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == xwindow_) x11windowdestroyed();
        // While text input is on, the keys are taken from here.
        if (x.type == KeyPress && x.xkey.window == xwindow_ && texton_) serverpress(x.xkey);
        break;
      }
      case SDL_KEYDOWN:
        if (texton_ && xwindow_)
          look_.push_back({ImeEvent::passed, {}, ""});
        else
          act(sdlpress(e.key.keysym));
        break;
      case SDL_TEXTINPUT:
        if (texton_) look_.push_back({ImeEvent::text, {}, e.text.text});
        break;
      case SDL_TEXTEDITING:
        if (texton_) look_.push_back({ImeEvent::editing, {}, e.edit.text});
        break;
      default:
        break;
    }
  }

  Press sdlpress(const SDL_Keysym& k) const {
    const bool ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_ALT;
    if (k.scancode == SDL_SCANCODE_F11 ||
        (alt && (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER)))
      return {Press::fullscreen, {}};
    if (k.scancode == SDL_SCANCODE_PAUSE && ctrl) return {Press::ctrlbreak, {}};
    const ScanEntry* e = find(std::begin(kControlKeys), std::end(kControlKeys), k.scancode);
    if (!e && !(k.mod & KMOD_NUM))
      e = find(std::begin(kKeypadKeys), std::end(kKeypadKeys), k.scancode);
    if (e) return {Press::keyword, e->key};
    if (ctrl || (k.mod & KMOD_LALT)) {
      if (const auto chord = chordkey(k.sym, ctrl)) return {Press::keyword, *chord};
      return {};
    }
    // With text input off, a printable key is typed here; with it on, it arrives as text.
    if (!texton_ && k.sym >= 0x20 && k.sym <= 0x7e)
      if (const auto typed = asciikey(
              shiftedchar(static_cast<char>(k.sym), k.mod & KMOD_SHIFT, k.mod & KMOD_CAPS)))
        return {Press::keyword, *typed};
    return {};
  }

  // A key press of the display server while text input is on: every press takes a place in the
  // look, so that SDL's key event for it (if any) is known to be its own.
  void serverpress(const XKeyEvent& event) {
    std::string text;
    const Press p = xpress(event, &text);
    const KeySym base = XLookupKeysym(const_cast<XKeyEvent*>(&event), 0);
    const bool switchkey = base == XK_space && (event.state & ShiftMask);
    if (base == XK_F9 || base == XK_Hangul_Hanja) {
      look_.push_back({ImeEvent::hanjakey, {}, ""});
    } else if (p.kind == Press::keyword) {
      look_.push_back({ImeEvent::rawkey, p.key, ""});
    } else if (p.kind == Press::text && !switchkey && !IsModifierKey(base)) {
      // Text that is not one ASCII character (another layout's letter) is "": SDL's own text
      // for it is taken if it passed the input method.
      look_.push_back({ImeEvent::rawtext, {}, text});
    } else {
      look_.push_back({ImeEvent::rawother, {}, ""});
      act(p);
    }
  }

  void act(const Press& p) {
    switch (p.kind) {
      case Press::fullscreen:
        togglefullscreen();
        break;
      case Press::ctrlbreak:
        bios_ctrl_break();
        break;
      case Press::keyword:
        if (texton_)
          look_.push_back({ImeEvent::rawkey, p.key, ""});
        else
          bios_key_press(p.key.scan, p.key.ascii);
        break;
      case Press::text:
        break;
    }
  }

  // The end of one look at the events: the input method's text first, then the keys.
  void endlook() {
    if (look_.empty()) return;
    for (const ImeAction& a : order_.order(look_)) {
      if (a.kind == ImeAction::composition)
        hankbd_setcomposition(a.johab);
      else
        bios_key_press(a.key.scan, a.key.ascii);
    }
    look_.clear();
  }

  void togglefullscreen() {
    const uint32_t full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full == SDL_WINDOW_FULLSCREEN_DESKTOP
                                         ? 0
                                         : static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    pending_ = redrawall_ = true;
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
  struct Fit {
    bool pending = false;       // the frame is still to be seen
    int asked = 0;              // the scale the settings asked for, 0 none
    int scale = 0;              // the window's scale
    int width = 0, height = 0;  // the free part of the screen
    uint32_t since = 0;
  } fit_;
  std::vector<uint8_t> rows_;  // rows of the picture that may differ from shown_
  bool texton_ = false;        // a field waits for text: the input method composes
  TextInputPlace place_;       // where its cursor is, in picture pixels
  TextInputOrder order_;
  std::vector<ImeEvent> look_;  // what the current look at the events found for the field
};

}  // namespace

std::unique_ptr<WindowFrontend> WindowFrontend::open(const FrontendSettings& settings,
                                                     ScreenKeeper* screen, std::string* error) {
  const char* hint = _("; without a display, run with QMCFG_FRONTEND=headless");
  const std::string named = displaynames();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (named.empty() && !asked) {
    *error = i18n::format(
        _("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)%s"), hint);
    return nullptr;
  }
  // "cannot open a window (why)" or "cannot open the display NAME (why)", then the hint.
  const auto cannotopen = [&](const char* why) {
    return named.empty()
               ? i18n::format(_("cannot open a window (%s)%s"), why, hint)
               : i18n::format(_("cannot open the display %s (%s)%s"), named.c_str(), why, hint);
  };
  // Only the kinds of display that were named are tried: a failed X display is then reported
  // as such, without the words of a Wayland library that had nothing to connect to.
  if (!asked) {
    std::string drivers;
    if (SDL_getenv("DISPLAY")) drivers = "x11";
    if (SDL_getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // Closing the window is a window event only, so that it can be asked about; SDL_QUIT then
  // means a signal.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Watched from the first connection on: the server may go away while SDL is still opening.
  if (const char* display = SDL_getenv("DISPLAY")) watchx11display(display, 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = cannotopen(SDL_GetError());
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; a window there would sit
  // unseen forever, so they count only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_Quit();
    *error = cannotopen(_("no display answered"));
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
