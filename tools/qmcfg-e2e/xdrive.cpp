// Drives a program's X window for end-to-end tests, waiting for states rather than times:
// the window mapped and focused, each screen drawn. One connection to the display serves the
// whole run, and every character typed keeps its key binding to the end, so that the program
// reads each key with the keyboard map it was sent with, however late it gets to it.
//
//   qmcfg_xdrive COMMAND... (on the display named by DISPLAY)
//     window NAME      wait for a mapped window of that name, focus it and wait for the focus
//     picture F.png    wait until the window shows exactly the picture F.png, or F.png
//                      enlarged by a whole factor (each pixel a square of pixels)
//     pixel X,Y RRGGBB wait until the window's pixel at X,Y has that colour
//     save F.png       write what the window shows
//     key NAME         press and release the key of an X key name (c, Return, Escape, Home)
//     type TEXT        type UTF-8 text, a key for each character
//     close            ask the window to close, as a window manager's close button does
//     destroy          destroy the window from outside
//     gone             wait until the window no longer exists
//     where            write "X Y W H", the window's place on the screen and its size
// Every wait gives up after kWaitSeconds. Exit status 0 when every command was carried out;
// otherwise 1, with the failed command on stderr (and for picture, what the window showed
// instead, in F-ACTUAL.png).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "pc/picture/picture.h"

namespace {

constexpr int kWaitSeconds = 60;

Display* display = nullptr;
Window window = 0;
bool windowgone = false;

// A window that goes away while it is looked at is not an error here.
int tolerate(Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch)
    windowgone = true;
  return 0;
}

// Repeats `test` until it holds or the wait runs out.
template <typename Test>
bool waitfor(Test test) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  for (;;) {
    if (test()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The window's title as UTF-8 bytes: SDL names its windows in UTF-8 (_NET_WM_NAME, and
// WM_NAME of type UTF8_STRING), which XFetchName (STRING only) does not read.
std::string nameof(Window w) {
  static const Atom netname = XInternAtom(display, "_NET_WM_NAME", False);
  static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  std::string s;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, w, netname, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == utf8 && format == 8)
    s.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  if (!s.empty()) return s;
  char* name = nullptr;
  if (XFetchName(display, w, &name) && name) s = name;
  if (name) XFree(name);
  return s;
}

// A window is found by its title or by a title that goes on after a space ("qmcfg — lab").
bool titled(const std::string& title, const std::string& name) {
  return title == name || (title.size() > name.size() && title.compare(0, name.size(), name) == 0 &&
                           title[name.size()] == ' ');
}

Window findwindow(Window under, const std::string& name) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (titled(nameof(children[i]), name) && XGetWindowAttributes(display, children[i], &a) &&
        a.map_state == IsViewable)
      found = children[i];
    else
      found = findwindow(children[i], name);
  }
  if (children) XFree(children);
  return found;
}

bool focuswindow(const std::string& name) {
  if (!waitfor([&] { return (window = findwindow(DefaultRootWindow(display), name)) != 0; }))
    return false;
  return waitfor([&] {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    Window focus;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    return focus == window;
  });
}

bool grab(ScreenPicture* p) {
  XWindowAttributes a;
  windowgone = false;
  if (!XGetWindowAttributes(display, window, &a) || windowgone) return false;
  XImage* image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  XSync(display, False);
  if (!image) return false;
  p->width = a.width;
  p->height = a.height;
  p->rgb.resize(static_cast<std::size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long v = XGetPixel(image, x, y);
      auto channel = [v](unsigned long mask) {
        const int shift = __builtin_ctzl(mask);
        return static_cast<uint32_t>((v & mask) >> shift) * 255 / (mask >> shift);
      };
      p->rgb[static_cast<std::size_t>(y) * a.width + x] = channel(image->red_mask) << 16 |
                                                          channel(image->green_mask) << 8 |
                                                          channel(image->blue_mask);
    }
  XDestroyImage(image);
  return true;
}

// The window shows the picture pixel for pixel at a whole scale.
bool matches(const ScreenPicture& shown, const ScreenPicture& expected) {
  if (expected.width <= 0 || shown.width % expected.width || shown.height % expected.height)
    return false;
  const int scale = shown.width / expected.width;
  if (shown.height / expected.height != scale) return false;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      if (shown.at(x, y) != expected.at(x / scale, y / scale)) return false;
  return true;
}

bool showspicture(const std::string& path) {
  ScreenPicture expected, shown;
  if (!read_png(path.c_str(), expected)) {
    std::fprintf(stderr, "qmcfg_xdrive: cannot read %s\n", path.c_str());
    return false;
  }
  if (waitfor([&] { return grab(&shown) && matches(shown, expected); })) return true;
  const std::string actual = path.substr(0, path.rfind('.')) + "-ACTUAL.png";
  if (grab(&shown)) write_png(actual.c_str(), shown);
  return false;
}

// "X,Y RRGGBB" split in two arguments: the window's pixel there becomes that colour.
bool showspixel(const std::string& at, const std::string& rgb) {
  int x = -1, y = -1;
  if (std::sscanf(at.c_str(), "%d,%d", &x, &y) != 2 || x < 0 || y < 0) return false;
  const auto wanted = static_cast<uint32_t>(std::strtoul(rgb.c_str(), nullptr, 16));
  ScreenPicture shown;
  return waitfor([&] {
    return grab(&shown) && x < shown.width && y < shown.height && shown.at(x, y) == wanted;
  });
}

void presskeycode(KeyCode code) {
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

bool key(const std::string& name) {
  const KeySym sym = XStringToKeysym(name.c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (!code) return false;
  presskeycode(code);
  return true;
}

// A key code of its own for each character typed, bound for the rest of the run; the keysym
// twice, so that it is what the key gives without Shift. A key that already gives it without
// Shift (bound so by an earlier run on the same server) serves again: the server's few spare
// key codes would otherwise run out over the runs of one test.
KeyCode boundkey(KeySym sym) {
  static std::map<KeySym, KeyCode> bound;
  if (const auto it = bound.find(sym); it != bound.end()) return it->second;
  int first, last, per;
  XDisplayKeycodes(display, &first, &last);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per);
  KeyCode spare = 0;
  for (int code = last; code >= first && !spare; --code)
    if (map[(code - first) * per] == sym && (per < 2 || map[(code - first) * per + 1] == sym))
      spare = static_cast<KeyCode>(code);
  if (spare) {
    XFree(map);
    bound[sym] = spare;
    return spare;
  }
  for (int code = last; code >= first && !spare; --code) {
    bool empty = true;
    for (int i = 0; i < per; ++i) empty = empty && map[(code - first) * per + i] == NoSymbol;
    bool taken = false;
    for (const auto& [s, c] : bound) taken = taken || c == code;
    if (empty && !taken) spare = static_cast<KeyCode>(code);
  }
  XFree(map);
  if (!spare) return 0;
  KeySym twice[2] = {sym, sym};
  XChangeKeyboardMapping(display, spare, 2, twice, 1);
  XSync(display, False);
  bound[sym] = spare;
  return spare;
}

// The code point of the UTF-8 sequence at text[*i], moving *i past it.
uint32_t codepoint(const std::string& text, std::size_t* i) {
  const auto b = static_cast<uint8_t>(text[*i]);
  const int n = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
  uint32_t c = n == 1 ? b : b & (0x7f >> n);
  for (int k = 1; k < n && *i + k < text.size(); ++k)
    c = c << 6 | (static_cast<uint8_t>(text[*i + k]) & 0x3f);
  *i += n;
  return c;
}

bool type(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const uint32_t c = codepoint(text, &i);
    // Latin-1 characters are their own keysyms; every other one is 0x1000000 + its code point.
    const KeySym sym = c < 0x100 ? c : 0x1000000 + c;
    const KeyCode code = boundkey(sym);
    if (!code) return false;
    presskeycode(code);
  }
  return true;
}

bool closewindow() {
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XSync(display, False);
  return true;
}

// The window's place on the screen (inside any frame) and size, on stdout.
bool where() {
  XWindowAttributes a;
  int x = 0, y = 0;
  Window child;
  windowgone = false;
  if (!XGetWindowAttributes(display, window, &a) || windowgone ||
      !XTranslateCoordinates(display, window, a.root, 0, 0, &x, &y, &child))
    return false;
  std::printf("%d %d %d %d\n", x, y, a.width, a.height);
  return true;
}

bool gone() {
  return waitfor([] {
    XWindowAttributes a;
    windowgone = false;
    const bool there = XGetWindowAttributes(display, window, &a) && !windowgone;
    return !there;
  });
}

}  // namespace

int main(int argc, char** argv) {
  // The server may still be on its way up.
  waitfor([] { return (display = XOpenDisplay(nullptr)) != nullptr; });
  if (!display) {
    std::fprintf(stderr, "qmcfg_xdrive: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(tolerate);
  for (int i = 1; i < argc; ++i) {
    const std::string command = argv[i];
    const bool takesargument =
        command != "close" && command != "destroy" && command != "gone" && command != "where";
    if (takesargument && i + 1 >= argc) {
      std::fprintf(stderr, "qmcfg_xdrive: %s needs an argument\n", command.c_str());
      return 1;
    }
    const std::string argument = takesargument ? argv[++i] : "";
    bool done = false;
    if (command == "window") {
      done = focuswindow(argument);
    } else if (command == "picture") {
      done = window && showspicture(argument);
    } else if (command == "pixel") {
      done = window && i + 1 < argc && showspixel(argument, argv[++i]);
    } else if (command == "save") {
      ScreenPicture p;
      done = window && grab(&p) && write_png(argument.c_str(), p);
    } else if (command == "key") {
      done = key(argument);
    } else if (command == "type") {
      done = type(argument);
    } else if (command == "close") {
      done = window && closewindow();
    } else if (command == "destroy") {
      done = window && (XDestroyWindow(display, window), XSync(display, False), true);
    } else if (command == "gone") {
      done = window && gone();
    } else if (command == "where") {
      done = window && where();
    } else {
      std::fprintf(stderr, "qmcfg_xdrive: unknown command %s\n", command.c_str());
      return 1;
    }
    if (!done) {
      std::fprintf(stderr, "qmcfg_xdrive: %s %s did not succeed within %d s\n", command.c_str(),
                   argument.c_str(), kWaitSeconds);
      return 1;
    }
  }
  XCloseDisplay(display);
  return 0;
}
