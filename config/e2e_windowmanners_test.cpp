// The window on a desktop with a window manager (openbox on Xvfb): the first window fits the
// screen with its frame, any window size shows the whole picture as large as fits, and Alt+Enter
// (either Enter) and F11 toggle fullscreen without reaching the program.
#include <gtest/gtest.h>

#include <sstream>

#include "config/testing/desktop.h"
#include "config/testing/e2e_support.h"
#include "pc/picture/picture.h"

namespace {

using namespace e2e;

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

class WindowManners : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (findprogram("openbox").empty()) GTEST_SKIP() << "needs openbox";
    ASSERT_NO_FATAL_FAILURE(runreference("snap " + reference("menu.png") + " \"A\" \"Y\"\n"));
  }

  void startdesktop(const std::string& screen) {
    std::string why;
    ASSERT_TRUE(desktop.start(root + "/desktop" + std::to_string(++desktops),
                              {.screen = screen, .windowmanager = true}, &why))
        << why;
  }

  std::string windowid() {
    std::string out;
    drive({"xdotool", "search", "--sync", "--class", "qmcfg"}, &out);
    return out.substr(0, out.find('\n'));
  }
  Size geometry() {
    std::string out;
    drive({"xdotool", "getwindowgeometry", "--shell", windowid()}, &out);
    Size s;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("WIDTH=", 0) == 0) s.w = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) s.h = std::stoi(line.substr(7));
    }
    return s;
  }
  bool becomes(Size wanted) {
    return waitfor([&] { return geometry() == wanted; });
  }

  // What the window shows now.
  ScreenPicture shown() {
    ScreenPicture p;
    const std::string file = root + "/shown.png";
    EXPECT_EQ(drive({"window", "qmcfg", "save", file}), 0);
    EXPECT_TRUE(read_png(file.c_str(), p));
    return p;
  }

  int desktops = 0;
};

TEST_F(WindowManners, TheFirstWindowFitsTheScreenWithItsFrame) {
  struct Case {
    const char* screen;
    const char* scale;  // QMCFG_SCALE, "" unset
    Size window;
    bool note;
  };
  const Case cases[] = {
      {"1920x1080x24", "", {1280, 960}, false},
      // 960 rows fit, but not with the title bar above them.
      {"1300x975x24", "", {640, 480}, false},
      {"1920x1080x24", "3", {1280, 960}, true},
      {"800x600x24", "2", {640, 480}, true},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(startdesktop(c.screen));
    Child qmcfg = startqmcfg({{"QMCFG_SCALE", c.scale}});  // empty: not set
    EXPECT_EQ(seen(reference("menu.png")), 0) << c.screen << " " << c.scale;
    EXPECT_EQ(geometry(), c.window) << c.screen << " " << c.scale;
    EXPECT_EQ(drive({"window", "qmcfg", "close"}), 0);
    const Outcome o = qmcfg.wait(std::chrono::seconds(60));
    EXPECT_EQ(o.status, 0);
    const std::string note = "qmcfg: a window at scale " + std::string(c.scale);
    EXPECT_EQ(o.stderrtext.rfind(note, 0) == 0, c.note) << o.stderrtext;
    if (c.note) {
      EXPECT_EQ(std::count(o.stderrtext.begin(), o.stderrtext.end(), '\n'), 1);
    }
    desktop.stop();
  }
}

// The picture fills the window as far as 4:3 allows, at a whole factor when that fits exactly,
// else smoothly; the rest of the window is the border colour (black here).
TEST_F(WindowManners, AnyWindowSizeShowsTheWholePictureAsLargeAsFits) {
  ScreenPicture menu;
  ASSERT_TRUE(read_png(reference("menu.png").c_str(), menu));
  ASSERT_NO_FATAL_FAILURE(startdesktop("1920x1080x24"));
  Child qmcfg = startqmcfg();
  ASSERT_EQ(seen(reference("menu.png")), 0);
  struct Case {
    Size window;
    int x, y, w, h;  // where the picture goes
  };
  const Case cases[] = {
      {{1280, 960}, 0, 0, 1280, 960},
      {{1000, 750}, 0, 0, 1000, 750},
      {{1100, 700}, 83, 0, 933, 699},
      {{900, 900}, 0, 112, 900, 675},
  };
  for (const Case& c : cases) {
    drive({"xdotool", "windowsize", windowid(), std::to_string(c.window.w),
           std::to_string(c.window.h)});
    ASSERT_TRUE(becomes(c.window)) << c.window.w << "x" << c.window.h;
    if (c.w % menu.width == 0) {
      EXPECT_EQ(seen(reference("menu.png")), 0) << "a whole factor: every pixel a square";
      continue;
    }
    // Wait for the new frame, then compare each picture pixel with the window's pixel at its
    // centre: a smooth step blends only where colours meet.
    ScreenPicture p;
    int alike = 0;
    waitfor([&] {
      p = shown();
      alike = 0;
      if (p.width != c.window.w || p.height != c.window.h) return false;
      for (int y = 0; y < menu.height; ++y)
        for (int x = 0; x < menu.width; ++x)
          alike += p.at(c.x + (2 * x + 1) * c.w / (2 * menu.width),
                        c.y + (2 * y + 1) * c.h / (2 * menu.height)) == menu.at(x, y);
      return alike > menu.width * menu.height * 95 / 100;
    });
    EXPECT_GT(alike, menu.width * menu.height * 95 / 100) << c.window.w << "x" << c.window.h;
    int border = 0, outside = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (x < c.x || x >= c.x + c.w || y < c.y || y >= c.y + c.h) {
          ++outside;
          border += p.at(x, y) == 0;
        }
    EXPECT_EQ(border, outside) << c.window.w << "x" << c.window.h << ": bars of the border colour";
  }
  EXPECT_EQ(drive({"window", "qmcfg", "close"}), 0);
  EXPECT_EQ(qmcfg.wait(std::chrono::seconds(60)).status, 0);
}

TEST_F(WindowManners, AltEnterAndF11ToggleFullscreenAndNeverReachTheProgram) {
  ASSERT_NO_FATAL_FAILURE(
      runreference("\"H\" snap " + reference("field.png") + " Esc \"A\" \"Y\"\n"));
  ASSERT_NO_FATAL_FAILURE(startdesktop("1600x1200x24"));
  Child qmcfg = startqmcfg();
  ASSERT_EQ(seen(reference("menu.png")), 0);
  for (const char* key : {"F11", "alt+Return", "alt+KP_Enter"}) {
    keys(key);
    EXPECT_TRUE(becomes({1600, 1200})) << key << ": the whole screen";
    keys(key);
    EXPECT_TRUE(becomes({640, 480})) << key << ": back to its size";
    // Enter would have opened the colour menu.
    EXPECT_EQ(seen(reference("menu.png")), 0) << key;
  }
  // In the help field too, where the keys come from the display server itself.
  keys("h");
  ASSERT_EQ(seen(reference("field.png")), 0);
  for (const char* key : {"F11", "alt+Return", "alt+KP_Enter"}) {
    keys(key);
    EXPECT_TRUE(becomes({1600, 1200})) << key << " in the field";
    keys(key);
    EXPECT_TRUE(becomes({640, 480})) << key << " in the field";
    EXPECT_EQ(seen(reference("field.png")), 0) << key << ": the field is still open";
  }
  keys("Escape a y");
  const Outcome o = qmcfg.wait(std::chrono::seconds(60));
  EXPECT_EQ(o.status, 0) << o.stderrtext;
}

}  // namespace
