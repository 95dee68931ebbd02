// Closing the window (the close button, Alt+F4) on a desktop with a window manager (openbox on
// Xvfb) is the cancel item: with nothing changed it closes at once; with a change it asks the
// cancel item's question in the program's own dialog, Y leaving without writing, N going back to
// the screen as it was; closing again while the question is shown leaves without writing, and a
// window lost then ends the run with its own line, nothing written.
#include <gtest/gtest.h>

#include "config/testing/desktop.h"
#include "config/testing/e2e_support.h"

namespace {

using namespace e2e;

// Two pixels of the question's red window (at its corners), where the help window is cyan
// (scale 1).
const std::vector<std::string> questionshown = {"pixel", "200,196", "aa0000",
                                                "pixel", "345,230", "aa0000"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class WindowClose : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (findprogram("openbox").empty()) GTEST_SKIP() << "needs openbox";
    // The screens: the menu, the field, D:\X typed, the menu after it (the bar on the help item),
    // the bar moved to the cancel item, its question there (asked over the screen as it is, so the
    // bar is where the cancel item puts it), the field offering D:\X, and Y typed over it.
    const std::string r = root + "/reference/";
    ASSERT_NO_FATAL_FAILURE(
        runreference("snap " + r + "menu.png \"H\" snap " + r + "field.png \"D:\\X\" snap " + r +
                     "typed.png Enter snap " + r + "athelp.png Down Down snap " + r +
                     "atcancel.png \"A\" snap " + r + "question.png \"N\" Up Up \"H\" snap " + r +
                     "offered.png \"Y\" snap " + r + "retyped.png Esc \"S\"\n"));
    std::string why;
    ASSERT_TRUE(desktop.start(root + "/desktop", {.windowmanager = true}, &why)) << why;
  }
  std::string ref(const std::string& name) const { return reference(name + ".png"); }

  // The help directory set to D:\X: a change.
  std::vector<std::string> change() const {
    return {"window", "qmcfg", "picture", ref("menu"),  "key", "h",      "picture", ref("field"),
            "type",   "D:\\X", "picture", ref("typed"), "key", "Return", "picture", ref("athelp")};
  }
  // The change, and the bar moved down to the cancel item.
  std::vector<std::string> changedatcancel() const {
    return change() +
           std::vector<std::string>{"key", "Down", "key", "Down", "picture", ref("atcancel")};
  }
};

TEST_F(WindowClose, TheCloseButtonIsTheCancelItem) {
  using Commands = std::vector<std::string>;
  const std::string destroyed =
      "qmcfg: the window was destroyed from outside; qm.cfg is left as it was\n";
  struct Case {
    const char* what;
    Commands commands;  // after the window is found
    std::string saved;  // qm.cfg afterwards, "" none
    int status = 0;
    std::string message = "";  // on stderr
  };
  const Case cases[] = {
      {"nothing changed: it closes at once", {"picture", ref("menu"), "close", "gone"}, ""},
      {"a field left with Esc changes nothing",
       {"picture", ref("menu"), "key", "h", "picture", ref("field"), "key", "Escape", "picture",
        ref("athelp"), "close", "gone"},
       ""},
      {"changed, answered Y: nothing written",
       changedatcancel() + Commands{"close", "picture", ref("question"), "key", "y", "gone"}, ""},
      {"changed, answered N: back to the menu, which saves",
       changedatcancel() + Commands{"close", "picture", ref("question"), "key", "n", "picture",
                                    ref("atcancel"), "key", "s", "gone"},
       configfile("D:\\X\\", vgadefaults())},
      {"changed, closed twice: nothing written",
       changedatcancel() + Commands{"close", "picture", ref("question"), "close", "gone"}, ""},
      {"changed, asked in the field, answered N: the field as it was",
       change() +
           Commands{"key", "h", "picture", ref("offered"), "type", "Y", "picture", ref("retyped"),
                    "close"} +
           questionshown +
           Commands{"key", "n", "picture", ref("retyped"), "key", "Return", "key", "s", "gone"},
       configfile("Y\\", vgadefaults())},
      {"changed, the window lost while the question is shown: its own line, nothing written",
       changedatcancel() + Commands{"close", "picture", ref("question"), "destroy"}, "", 1,
       destroyed},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path("qm.cfg"));
    Child qmcfg = startqmcfg();
    const bool driven = drive(Commands{"window", "qmcfg"} + c.commands) == 0;
    EXPECT_TRUE(driven) << c.what;
    // A window that did not do its part is not waited for.
    const Outcome o = qmcfg.wait(std::chrono::seconds(driven ? 120 : 1));
    EXPECT_EQ(o.status, c.status) << c.what << ": " << o.stderrtext;
    EXPECT_EQ(o.stderrtext, c.message) << c.what;
    EXPECT_EQ(readfile(path("qm.cfg")), c.saved) << c.what;
  }
}

// Alt+F4 is the window manager's close: the same question; a second Alt+F4 leaves.
TEST_F(WindowClose, AltF4AsksTheSameQuestion) {
  Child qmcfg = startqmcfg();
  ASSERT_EQ(drive(changedatcancel()), 0);
  keys("alt+F4");
  ASSERT_EQ(seen(ref("question")), 0);
  keys("alt+F4");
  const Outcome o = qmcfg.wait(std::chrono::seconds(120));
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(o.stderrtext, "");
  EXPECT_FALSE(std::filesystem::exists(path("qm.cfg")));
}

}  // namespace
