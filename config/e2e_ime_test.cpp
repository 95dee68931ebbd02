// qmcfg with a real Hangul input method: a private X server (Xvfb), a private D-Bus session and
// ibus-daemon with the Hangul engine (2-set), all started and ended here, nothing left running.
// Keys are typed through xdotool in Hangul mode; qmcfg_xdrive waits for each screen, which a
// headless run of the same text shows (the syllable being composed is drawn as the cursor shows
// a character, so "도움" Left is what composing 움 after 도 looks like). Run with the engine's
// event forwarding on (its default) and off.
#include <gtest/gtest.h>

#include "config/testing/desktop.h"
#include "config/testing/e2e_support.h"

namespace {

using namespace e2e;

class InputMethod : public DesktopTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    for (const char* p : {"dbus-daemon", "ibus-daemon", "ibus"})
      if (findprogram(p).empty()) GTEST_SKIP() << "needs " << p;
    if (!std::filesystem::exists("/usr/libexec/ibus-engine-hangul"))
      GTEST_SKIP() << "needs ibus-hangul";
  }

  // The field's first screen as a reference, and the desktop with the input method.
  void startsession() {
    ASSERT_NO_FATAL_FAILURE(
        runreference("\"H\" snap " + reference("field.png") + " Esc \"A\" \"Y\"\n"));
    std::string why;
    ASSERT_TRUE(
        desktop.start(root + "/desktop", {.inputmethod = true, .forwarding = GetParam()}, &why))
        << why;
  }
  // A run that opens the field in Hangul mode, types each group of keys there and saves.
  Outcome typedinfield(const std::vector<std::string>& groups) {
    std::filesystem::remove(path("qm.cfg"));
    Child qmcfg = startqmcfg();
    if (drive({"window", "qmcfg"}) != 0) return {};
    keys("Hangul h");
    if (seen(reference("field.png")) != 0) return {};
    for (const std::string& g : groups) keys(g);
    keys("s");
    return qmcfg.wait(std::chrono::seconds(60));
  }
};

TEST_P(InputMethod, HangulComposesInTheFieldOnlyAndEveryKeyArrivesAfterItsText) {
  const bool forwarding = GetParam();
  const std::string r = root + "/reference/";
  // The screens a person sees: the field, composing 움 after 도, the menu after Enter, the field
  // offered 도움말, composing 마 (ㄹ taken back), the menu after that edit, the field offered
  // 도움ㅁ, and the menu after Esc.
  ASSERT_NO_FATAL_FAILURE(runreference(
      "\"H\" snap " + r + "field.png \"도움\" Left snap " + r +
      "composing.png Right "
      "\"말:\\\" Enter snap " +
      r + "menu.png \"H\" snap " + r + "offered.png \"도움마\" Left snap " + r +
      "takenback.png Right Backspace \"ㅁ\" Enter snap " + r + "menu2.png \"H\" snap " + r +
      "offered2.png Esc snap " + r + "menu3.png \"S\"\n"));
  std::string why;
  ASSERT_TRUE(
      desktop.start(root + "/desktop", {.inputmethod = true, .forwarding = forwarding}, &why))
      << why;
  Child qmcfg = startqmcfg();
  // In the menu the input method has no say: the hot key opens the field in Hangul mode.
  ASSERT_EQ(drive({"window", "qmcfg"}), 0);
  keys("Hangul h");
  ASSERT_EQ(seen(r + "field.png"), 0);
  keys("Hangul e h d n a");
  EXPECT_EQ(seen(r + "composing.png"), 0) << "움 being composed at the cursor";
  // ':' and '\' commit 말 first (the engine hands them back), and Enter comes after them.
  keys("a k f colon backslash Return");
  EXPECT_EQ(seen(r + "menu.png"), 0);
  keys("h");
  EXPECT_EQ(seen(r + "offered.png"), 0) << "H in Hangul mode is still the hot key";
  // Backspace inside a syllable takes back its last jamo, each time one.
  keys("Hangul e h d n a a k f BackSpace");
  EXPECT_EQ(seen(r + "takenback.png"), 0);
  keys("BackSpace Return");
  EXPECT_EQ(seen(r + "menu2.png"), 0);
  // Esc with a syllable pending leaves the field as it was, and nothing reaches the menu.
  keys("h");
  EXPECT_EQ(seen(r + "offered2.png"), 0);
  keys("Hangul e h d n Escape");
  EXPECT_EQ(seen(r + "menu3.png"), 0);
  keys("s");
  const Outcome o = qmcfg.wait(std::chrono::seconds(60));
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(readfile(path("qm.cfg")), readfile(r + "QM/qm.cfg")) << "as the headless run saved it";
  EXPECT_EQ(readfile(path("qm.cfg")), configfile(johabof("도움ㅁ") + "\\", vgadefaults()));
  desktop.stop();
  EXPECT_TRUE(processesof(desktop.home()).empty()) << "the session left processes running";
}

// The hanja key on 한 shows the engine's candidates: the first is chosen by its number (韓, Johab
// F7DBh), or Esc closes them and 한 is committed by Enter. No key of the choosing reaches the
// field.
TEST_P(InputMethod, AHanjaIsChosenFromTheEnginesCandidates) {
  ASSERT_NO_FATAL_FAILURE(startsession());
  struct Case {
    std::vector<std::string> choose;
    std::string saved;
  };
  const Case cases[] = {
      {{"1", "Return"}, "\xf7\xdb"},
      {{"Escape Return"}, johabof("한")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> groups = {"Hangul g k s F9"};
    groups.insert(groups.end(), c.choose.begin(), c.choose.end());
    const Outcome o = typedinfield(groups);
    EXPECT_EQ(o.status, 0) << c.choose[0] << o.stderrtext;
    EXPECT_EQ(readfile(path("qm.cfg")), configfile(c.saved + "\\", vgadefaults())) << c.choose[0];
  }
}

// The keys the engine hands back after committing a syllable move over, delete and type beside
// whole Korean characters: what is saved is what was typed, never half of a syllable.
TEST_P(InputMethod, TheFieldEditsACommittedSyllableAsOne) {
  ASSERT_NO_FATAL_FAILURE(startsession());
  struct Case {
    const char* keys;   // in the field, which offers C:\QM
    const char* saved;  // UTF-8
  };
  const Case cases[] = {
      {"End e h Left r k Return", "C:\\QM가도\\"},
      {"End e h Left 4 Return", "C:\\QM4도\\"},
      {"End e h r k Left Delete Return", "C:\\QM도\\"},
      {"End e h r k Left BackSpace Return", "C:\\QM가\\"},
  };
  for (const Case& c : cases) {
    const Outcome o = typedinfield({std::string("Hangul ") + c.keys});
    EXPECT_EQ(o.status, 0) << c.keys << o.stderrtext;
    EXPECT_EQ(readfile(path("qm.cfg")), configfile(johabkeepingascii(c.saved), vgadefaults()))
        << c.keys;
  }
}

INSTANTIATE_TEST_SUITE_P(EventForwarding, InputMethod, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "On" : "Off");
                         });

}  // namespace
