// The page's front end: the picture to the canvas, the page's events into the BIOS keyboard.
#include "pc/frontend/web.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "johab/transcode.h"
#include "pc/bios/hangulkbd.h"
#include "pc/bios/keyboard.h"
#include "pc/frontend/pckeys.h"
#include "pc/frontend/screen.h"
#include "pc/frontend/textorder.h"
#include "pc/host.h"

namespace {

// clang-format off
EM_JS(void, pagepresent, (const uint32_t* pixels, int width, int height), {
  Module.qmweb.present(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height), width,
                       height);
});

// The kind of the oldest event (0 none, 1 key, 2 text, 3 composition); its text into buf.
EM_JS(int, pagenext, (char* buf, int size), {
  const e = Module.qmweb.next();
  if (!e) return 0;
  stringToUTF8(e.text, buf, size);
  return { key: 1, text: 2, compose: 3 }[e.kind] || 0;
});

EM_ASYNC_JS(void, pagewait, (int timeout_ms), {
  await Module.qmweb.wait(timeout_ms);
});

EM_JS(void, pagetextinput, (int on, int x, int y, int w, int h), {
  Module.qmweb.textinput(!!on, x, y, w, h);
});
// clang-format on

class WebFrontend final : public HostEvents, public TextInputListener {
 public:
  WebFrontend() { hankbd_setlistener(this); }
  ~WebFrontend() override { hankbd_setlistener(nullptr); }

  void pump(int timeout_ms) override {
    present();
    if (takeevents()) return;
    pagewait(timeout_ms);
    takeevents();
    present();
  }

  void textinputchanged(bool on, const TextInputPlace& place) override {
    pagetextinput(on, place.x, place.y, place.w, place.h);
  }

 private:
  void present() {
    if (!screen_.refresh()) return;
    const ScreenPicture& p = screen_.latest();
    pagepresent(p.rgb.data(), p.width, p.height);
  }

  // Moves the page's events into the keyboard; false when there was none.
  bool takeevents() {
    bool any = false;
    std::vector<char> buf(4096);
    for (int kind; (kind = pagenext(buf.data(), static_cast<int>(buf.size()))) != 0;) {
      any = true;
      const std::string text(buf.data());
      if (kind == 1) {
        if (text == "Ctrl-Break") {
          bios_ctrl_break();
        } else if (const auto key = namedkey(text)) {
          bios_key_press(key->scan, key->ascii);
        }
      } else if (kind == 2) {
        std::vector<PcKey> keys;
        committedkeys(text, &keys);
        for (const PcKey& k : keys) bios_key_press(k.scan, k.ascii);
      } else {
        std::string johab;
        if (johab::fromutf8(text, johab)) hankbd_setcomposition(johab);
      }
    }
    return any;
  }

  ScreenKeeper screen_;
};

}  // namespace

void startwebfrontend(const FrontendSettings&) {
  static WebFrontend frontend;
  set_host(&frontend);
}
