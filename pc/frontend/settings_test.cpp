#include "pc/frontend/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, std::string> fakeenv;
const char* lookup(const char* name) {
  const auto it = fakeenv.find(name);
  return it == fakeenv.end() ? nullptr : it->second.c_str();
}

TEST(FrontendSettings, ReadsTheVariablesAndRefusesWhatItDoesNotUnderstand) {
  struct Case {
    std::map<std::string, std::string> env;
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

}  // namespace
