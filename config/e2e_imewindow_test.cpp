// Where the input method puts its own windows (the syllable being composed, the hanja
// candidates): beside the field's cursor, whatever the window's size, letterboxed or fullscreen.
// A stand-in for the input method's panel (qmcfg_imepanel) on the desktop's ibus writes down each
// place the input method is told; the window's place comes from the display server.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "config/testing/desktop.h"
#include "config/testing/e2e_support.h"

namespace {

using namespace e2e;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

Rect parserect(const std::string& line) {
  Rect r;
  std::istringstream(line) >> r.x >> r.y >> r.w >> r.h;
  return r;
}

class InputMethodWindow : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    for (const char* p : {"openbox", "dbus-daemon", "ibus-daemon", "ibus"})
      if (findprogram(p).empty()) GTEST_SKIP() << "needs " << p;
    if (!std::filesystem::exists("/usr/libexec/ibus-engine-hangul"))
      GTEST_SKIP() << "needs ibus-hangul";
    if (access(panelbinary().c_str(), X_OK) != 0) GTEST_SKIP() << "built without ibus";
  }
  static std::string panelbinary() { return std::string(QM_BINARY_DIR) + "/qmcfg_imepanel"; }

  // The window's place on the screen and its size.
  Rect where() {
    std::string out;
    drive({"window", "qmcfg", "where"}, &out);
    return parserect(out);
  }
  // The last place the panel was told.
  Rect told() const {
    const std::string out = readfile(root + "/panel.out");
    const std::size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    return parserect(out.substr(out.rfind('\n', end) + 1));
  }
};

TEST_F(InputMethodWindow, ItsWindowsGoBesideTheFieldsCursorAtAnySizeAndInFullscreen) {
  ASSERT_NO_FATAL_FAILURE(
      runreference("\"H\" snap " + reference("field.png") + " Esc \"A\" \"Y\"\n"));
  std::string why;
  ASSERT_TRUE(desktop.start(root + "/desktop",
                            {.screen = "1920x1080x24", .windowmanager = true, .inputmethod = true},
                            &why))
      << why;
  Child panel({panelbinary()}, desktop.env(), work, root + "/panel.err", root + "/panel.out");
  ASSERT_TRUE(waitfor([&] { return readfile(root + "/panel.out").rfind("ready\n", 0) == 0; }))
      << readfile(root + "/panel.err");
  Child qmcfg = startqmcfg();
  ASSERT_EQ(drive({"window", "qmcfg", "key", "h", "picture", reference("field.png")}), 0);
  std::string id;
  drive({"xdotool", "search", "--sync", "--class", "qmcfg"}, &id);
  id = id.substr(0, id.find('\n'));
  const auto resize = [&](const char* w, const char* h) {
    drive({"xdotool", "windowsize", id, w, h});
  };
  // The cursor cell after the offered C:\QM (column 21 of the field's row 13, two 8x16 cells
  // wide) in the 640x480 picture, and where the picture goes in the window.
  const Rect cell{21 * 8, 13 * 16, 16, 16};
  struct Case {
    const char* how;
    std::function<void()> act;
    Rect picture;  // in the window; its size is the window's when it starts at 0,0
    int windoww, windowh;
  };
  const Case cases[] = {
      {"as it opened", [] {}, {0, 0, 640, 480}, 640, 480},
      {"made wider than 4:3", [&] { resize("1100", "700"); }, {83, 0, 933, 699}, 1100, 700},
      {"fullscreen by Alt+Enter, letterboxed",
       [&] { keys("alt+Return"); },
       {240, 0, 1440, 1080},
       1920,
       1080},
      {"back by Alt with the keypad's Enter",
       [&] { keys("alt+KP_Enter"); },
       {83, 0, 933, 699},
       1100,
       700},
      {"made taller than 4:3", [&] { resize("900", "900"); }, {0, 112, 900, 675}, 900, 900},
  };
  for (const Case& c : cases) {
    c.act();
    Rect window;
    EXPECT_TRUE(waitfor([&] {
      window = where();
      return window.w == c.windoww && window.h == c.windowh;
    })) << c.how
        << ": the window is " << window;
    const Rect& a = c.picture;
    Rect wanted;
    EXPECT_TRUE(waitfor([&] {
      window = where();
      wanted = {window.x + a.x + cell.x * a.w / 640, window.y + a.y + cell.y * a.h / 480,
                cell.w * a.w / 640, cell.h * a.h / 480};
      return told() == wanted;
    })) << c.how
        << ": told " << told() << ", the cursor is at " << wanted;
  }
  // The field is still open and takes the keys.
  keys("Escape a y");
  const Outcome o = qmcfg.wait(std::chrono::seconds(60));
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_FALSE(std::filesystem::exists(path("qm.cfg")));
}

}  // namespace
