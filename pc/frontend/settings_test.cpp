// The front end's settings from the variables and options, and the window title.
#include "pc/frontend/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Checks settingsfrom, settingsfromenv and windowtitle against tables of inputs and expected
// results. The parsing tests put their variables in fakeenv, which lookup reads in place of the
// real environment, so the host's own QMCFG_* values cannot sway a result. The map is shared
// between tests, so each one that parses assigns it whole before its first call. The title test
// needs only the two folder names.
std::map<std::string, std::string> fakeenv;
const char* lookup(const char* name) {
  const auto it = fakeenv.find(name);
  // An absent name gives null, as getenv does, while a name set to "" gives an empty string; both
  // must lead to the default. The pointer is into the map and lasts only until fakeenv is assigned
  // again.
  return it == fakeenv.end() ? nullptr : it->second.c_str();
}

TEST(FrontendSettings, ReadsTheVariablesAndRefusesWhatItDoesNotUnderstand) {
  struct Case {
    std::map<std::string, std::string> env;
    // When false, the card, kind and scale beside it are fillers: the loop moves on before
    // comparing them.
    bool ok;
    VideoCard card;
    FrontendKind kind;
    int scale;
  };
  const Case cases[] = {
      {{}, true, VideoCard::vga, FrontendKind::window, 0},
      {{{"QMCFG_ADAPTER", "hercules"}, {"QMCFG_FRONTEND", "headless"}},
       true,
       VideoCard::hercules,
       FrontendKind::headless,
       0},
      {{{"QMCFG_ADAPTER", "vga"}, {"QMCFG_SCALE", "3"}},
       true,
       VideoCard::vga,
       FrontendKind::window,
       3},
      {{{"QMCFG_ADAPTER", ""}, {"QMCFG_FRONTEND", ""}},
       true,
       VideoCard::vga,
       FrontendKind::window,
       0},
      {{{"QMCFG_ADAPTER", "HERCULES"}}, false, {}, {}, 0},
      {{{"QMCFG_FRONTEND", "sdl"}}, false, {}, {}, 0},
      {{{"QMCFG_SCALE", "9"}}, false, {}, {}, 0},
      {{{"QMCFG_SCALE", "2x"}}, false, {}, {}, 0},
      {{{"QMCFG_SCALE", "-1"}}, false, {}, {}, 0},
  };
  for (const Case& c : cases) {
    fakeenv = c.env;
    FrontendSettings s;
    std::string error;
    const bool ok = settingsfromenv(&s, &error, lookup);
    EXPECT_EQ(ok, c.ok) << error;
    if (!ok) {
      EXPECT_NE(error.find("QMCFG_"), std::string::npos);
      continue;
    }
    EXPECT_EQ(s.card, c.card);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.scale, c.scale);
  }
  fakeenv = {{"QMCFG_KEYS", "k.txt"}, {"QMCFG_SNAPSHOT", "s.png"}};
  FrontendSettings s;
  std::string error;
  ASSERT_TRUE(settingsfromenv(&s, &error, lookup));
  EXPECT_EQ(s.keys, "k.txt");
  EXPECT_EQ(s.snapshot, "s.png");
}

TEST(FrontendSettings, AnOptionBeatsItsVariableAndIsNamedWhenNotUnderstood) {
  // Each variable here either would be refused or differs from its option, so a pass shows that
  // the option's value won. The adapter is a valid one, which lets later cases get past it to the
  // frontend.
  fakeenv = {{"QMCFG_ADAPTER", "hercules"},
             {"QMCFG_FRONTEND", "sdl"},
             {"QMCFG_SCALE", "9"},
             {"QMCFG_KEYS", "env-keys"},
             {"QMCFG_SNAPSHOT", "env.png"}};
  SettingOptions o;
  o.adapter = "vga";
  o.frontend = "headless";
  o.scale = "3";
  o.keys = "";
  o.snapshot = "opt.png";
  FrontendSettings s;
  std::string error;
  ASSERT_TRUE(settingsfrom(o, &s, &error, lookup)) << error;
  EXPECT_EQ(s.card, VideoCard::vga);
  EXPECT_EQ(s.kind, FrontendKind::headless);
  EXPECT_EQ(s.scale, 3);
  EXPECT_EQ(s.keys, "");  // an empty option is given, and means none
  EXPECT_EQ(s.snapshot, "opt.png");

  struct Case {
    SettingOptions options;
    std::string message;
  };
  SettingOptions badscale, badadapter, badfrontend;
  badscale.scale = "0";
  badscale.frontend = "window";  // the variable QMCFG_FRONTEND=sdl would be refused first
  badadapter.adapter = "cga\x1b";
  badfrontend.frontend = "x\x1b[2J";
  // Values are checked adapter first, then frontend, then scale, and parsing stops at the first
  // refusal. So the case without options accepts hercules, stops at sdl and does not reach the
  // scale of 9, while the adapter case stops before sdl is looked at.
  const Case cases[] = {
      {badscale, "--scale=0 is not understood; use a whole number from 1 to 8"},
      {badadapter, "--adapter=cga\\x1b is not understood; use vga or hercules"},
      {badfrontend, "--frontend=x\\x1b[2J is not understood; use window or headless"},
      {{}, "QMCFG_FRONTEND=sdl is not understood; use window or headless"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(settingsfrom(c.options, &s, &error, lookup));
    EXPECT_EQ(error, c.message);
  }
  // A value from outside repeats in the message without its control characters.
  fakeenv = {{"QMCFG_FRONTEND", "\x1b]0;x\x07"}};
  EXPECT_FALSE(settingsfromenv(&s, &error, lookup));
  EXPECT_EQ(error, "QMCFG_FRONTEND=\\x1b]0;x\\x07 is not understood; use window or headless");
}

TEST(FrontendSettings, TheWindowTitleNamesTheProgramAndTheFolder) {
  struct Case {
    std::string folder, dosfolder, title;
  };
  // The \x1b and the c after it are separate literals because a hex escape takes in every hex
  // digit that follows, and c is one.
  const Case cases[] = {
      {"", "", "qmcfg"},
      {"/home/me/basic/lab", "C:\\home\\me\\basic\\lab", "qmcfg — lab (C:\\home\\me\\basic\\lab)"},
      {"/srv/qm/게임", "C:\\게임", "qmcfg — 게임 (C:\\게임)"},
      {"/", "C:\\", "qmcfg — / (C:\\)"},
      {"/a/lab/", "", "qmcfg — lab"},  // no DOS form: the name alone
      {"/a/b\x1b"
       "c",
       "", "qmcfg — b\\x1bc"},
      {"/a/\xb0\xa1", "", "qmcfg — \\xb0\\xa1"},  // not UTF-8 (EUC-KR): shown byte by byte
      {"/a/caf\xc3\xa9\xff", "", "qmcfg — caf\xc3\xa9\\xff"},
  };
  for (const Case& c : cases) {
    FrontendSettings s;
    s.folder = c.folder;
    s.dosfolder = c.dosfolder;
    EXPECT_EQ(windowtitle(s), c.title) << c.folder;
  }
}

}  // namespace
