// The page's front end: the picture to the canvas, the page's events into the BIOS keyboard.
#include "pc/frontend/web.h"

#include <emscripten.h>

#include <deque>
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
// The picture as the canvas takes it: R, G, B and A bytes of each pixel.
EM_JS(void, pagepresent, (const uint8_t* rgba, int width, int height), {
  Module.qmweb.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// The kind of the oldest event (0 none, 1 key, 2 text, 3 composition); its text into buf.
EM_JS(int, pagenext, (char* buf, int size), {
  const e = Module.qmweb.next();
  if (!e) return 0;
  stringToUTF8(e.text, buf, size);
  return { key: 1, text: 2, compose: 3 }[e.kind] || 0;
});

// `held`: the keyboard still holds a key, so that the page's next ones must wait for the time.
EM_ASYNC_JS(void, pagewait, (int timeout_ms, int held), {
  await Module.qmweb.wait(timeout_ms, !!held);
});

// Every event given so far is in the keyboard and taken from it: the picture shown is the
// one the program answered the last key with.
EM_JS(void, pagesettled, (), {
  Module.qmweb.settled();
});

EM_JS(void, pagetextinput, (int on, int x, int y, int w, int h), {
  Module.qmweb.textinput(!!on, x, y, w, h);
});
// clang-format on

class WebFrontend final : public HostEvents, public TextInputListener {
 public:
  WebFrontend() { hankbd_setlistener(this); }
  ~WebFrontend() override { hankbd_setlistener(nullptr); }

  // A key goes into the keyboard only when it holds none, one at each call, as the key script
  // of the headless front end gives them: a program that empties the keyboard (after a
  // picker closes) loses no key typed ahead, and the page's screens are the native ones.
  void pump(int timeout_ms) override {
    present();
    if (deliver()) return;
    if (queue_.empty() && bios_keys_waiting() == 0 && fresh_) {
      fresh_ = false;
      pagesettled();
    }
    pagewait(timeout_ms, !queue_.empty());
    deliver();
    present();
  }

  void textinputchanged(bool on, const TextInputPlace& place) override {
    pagetextinput(on, place.x, place.y, place.w, place.h);
  }

 private:
  void present() {
    if (!screen_.refresh()) return;
    const ScreenPicture& p = screen_.latest();
    // Converted here: the page's own loop over every pixel costs several times a key's budget.
    rgba_.resize(p.rgb.size() * 4);
    for (std::size_t i = 0; i < p.rgb.size(); ++i) {
      const uint32_t c = p.rgb[i];
      rgba_[i * 4] = static_cast<uint8_t>(c >> 16);
      rgba_[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
      rgba_[i * 4 + 2] = static_cast<uint8_t>(c);
      rgba_[i * 4 + 3] = 0xff;
    }
    pagepresent(rgba_.data(), p.width, p.height);
  }

  struct Action {
    enum Kind { key, ctrlbreak, compose } kind;
    PcKey pckey{};
    std::string johab;  // compose
  };

  // Takes the page's events into the queue, then gives the keyboard what it can take: the
  // compositions and Ctrl-Break up to the first key, and that key when the keyboard is empty.
  // False when nothing was given.
  bool deliver() {
    takeevents();
    bool any = false;
    while (!queue_.empty()) {
      Action& a = queue_.front();
      if (a.kind == Action::key) {
        if (bios_keys_waiting() > 0) break;
        bios_key_press(a.pckey.scan, a.pckey.ascii);
        queue_.pop_front();
        any = true;
        break;
      }
      if (a.kind == Action::ctrlbreak) bios_ctrl_break();
      else hankbd_setcomposition(a.johab);
      queue_.pop_front();
      any = true;
    }
    if (any) fresh_ = true;
    return any;
  }

  void takeevents() {
    std::vector<char> buf(4096);
    for (int kind; (kind = pagenext(buf.data(), static_cast<int>(buf.size()))) != 0;) {
      const std::string text(buf.data());
      if (kind == 1) {
        if (text == "Ctrl-Break") {
          queue_.push_back({Action::ctrlbreak, {}, {}});
        } else if (const auto key = namedkey(text)) {
          queue_.push_back({Action::key, *key, {}});
        }
      } else if (kind == 2) {
        std::vector<PcKey> keys;
        committedkeys(text, &keys);
        for (const PcKey& k : keys) queue_.push_back({Action::key, k, {}});
      } else {
        std::string johab;
        if (johab::fromutf8(text, johab)) queue_.push_back({Action::compose, {}, johab});
      }
    }
  }

  std::vector<uint8_t> rgba_;
  std::deque<Action> queue_;
  bool fresh_ = false;  // something was given since the page was last told all was taken
  ScreenKeeper screen_;
};

}  // namespace

void startwebfrontend(const FrontendSettings&) {
  static WebFrontend frontend;
  set_host(&frontend);
}
