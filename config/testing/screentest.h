#pragma once
// A modelled PC running qmcfg's screens in-process: a video card in the program's mode, the fonts
// installed, a fake clock so that waits are instant, drive C: over a scratch host directory
// (ScratchDrive), and keys typed through the BIOS keyboard while the program waits for them. The
// program's global state (colour model, labels, menus) is put back after each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "config/colorscreens.h"
#include "config/configfile.h"
#include "config/helpdir.h"
#include "config/keyboard.h"
#include "config/menu.h"
#include "hangul/testing/synthetic_font.h"
#include "hangul/testing/textscreen.h"
#include "hangul/testing/video_fixture.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/timer_fake.h"
#include "pc/dos/critical.h"
#include "pc/dos/exit.h"
#include "pc/dos/path.h"
#include "pc/dos/testing/scratchdrive.h"
#include "pc/hw/hercules.h"
#include "pc/machine.h"

namespace screentest {

// Thrown by the test exit hook, so that a test sees the program end.
struct ProgramEnded {
  int status;
};
[[noreturn]] inline void throwonexit(int status) {
  throw ProgramEnded{status};
}

// Thrown when the program waits for a key after the test's keys ran out.
struct KeysExhausted {};

}  // namespace screentest

class ScreenTest : public VideoTest, protected ScratchDrive {
 protected:
  void SetUp() override { SetUpScreen(VideoCard::vga); }

  void SetUpScreen(VideoCard card) {
    VideoTest::SetUp();
    machine_reset();
    ASSERT_TRUE(dos_set_root(root.c_str()));
    savedconfig = configdata;
    std::memcpy(savedlabels, colorlabels, sizeof colorlabels);
    std::memcpy(savedmenus, menutable, sizeof menutable);
    savedcurrentmenu = currentmenu;
    savedhelpdialogcolor = helpdialogcolor;
    configdata = {};
    fakeclock.clock.on_sleep = [this] { feedkeys(); };
    set_exit_hook(screentest::throwonexit);
    start(card, card == VideoCard::hercules ? MODE_SETHERC640 : 18);
    hansetfont(&korean.descriptor);
    hansetengfont(&englishfont.descriptor);
  }

  void TearDown() override {
    fakeclock.clock.on_sleep = nullptr;
    set_exit_hook(nullptr);
    set_dos_fault_hook(nullptr);
    regionallocator = std::malloc;
    for (MenuRecord& m : menutable) std::free(m.saveunder);
    configdata = savedconfig;
    std::memcpy(colorlabels, savedlabels, sizeof colorlabels);
    std::memcpy(menutable, savedmenus, sizeof menutable);
    currentmenu = savedcurrentmenu;
    helpdialogcolor = savedhelpdialogcolor;
    machine_reset();
    VideoTest::TearDown();
  }

  // Keys for the program, typed as it asks for them: a key code (ASCII, negative for a byte of a
  // Korean character, or 256 + scan code).
  void type(std::initializer_list<int16_t> keys) { pending.insert(pending.end(), keys); }
  void type(const std::string& text) {
    for (char c : text) pending.push_back(static_cast<int8_t>(c));
  }
  // Runs fn whenever the program sleeps (polls, delays), before the next key is typed.
  std::function<void()> whilewaiting;

  // All of video memory, to compare a screen before and after.
  static std::vector<uint32_t> videomemory() {
    if (hanadapter == ADAPTER_HERCULES) return {herc.page.begin(), herc.page.end()};
    return {vga.planes.begin(), vga.planes.end()};
  }

  // Fills the screen with a pattern that any stray write disturbs.
  static void paintscreen() {
    for (uint32_t off = 0; off < 0x10000; ++off) {
      vga.planes[off] = off * 0x9e3779b1u;
      herc.page[off] = static_cast<uint8_t>(off * 7 + (off >> 8));
    }
  }

  // Whether the cell shows character c in foreground fg on background bg (EGA/VGA).
  static bool cellshows(int column, int row, char c, int fg, int bg) {
    for (int y = 0; y < 16; ++y) {
      const uint8_t bits = englishfont.glyphs[static_cast<uint8_t>(c) * 16 + y];
      for (int x = 0; x < 8; ++x) {
        const int want = bits >> (7 - x) & 1 ? fg : bg;
        if (vgapixel(column * 8 + x, row * 16 + y) != want) return false;
      }
    }
    return true;
  }
  // The colour of the top-left pixel of a cell (EGA/VGA).
  static int cellcolour(int column, int row) { return vgapixel(column * 8, row * 16); }

  ScopedFakeClock fakeclock;

 private:
  void feedkeys() {
    if (whilewaiting) whilewaiting();
    while (!pending.empty() && bios_keys_waiting() < 15) {
      const int16_t k = pending.front();
      const bool extended = k >= 256;
      if (!bios_key_press(extended ? k - 256 : 0, extended ? 0 : static_cast<uint8_t>(k))) break;
      pending.pop_front();
      idle = 0;
    }
    if (pending.empty() && bios_keys_waiting() == 0 && ++idle > 2000)
      throw screentest::KeysExhausted{};
  }

  // Glyphs that tell every character apart; the space is blank, so that a cell with a space
  // shows only its background.
  inline static const textscreen::EnglishFont englishfont;
  synthetic::Font korean{0};
  std::deque<int16_t> pending;
  int idle = 0;
  ConfigData savedconfig;
  ColorLabel savedlabels[colorentrycount];
  MenuRecord savedmenus[menucount];
  int16_t savedcurrentmenu;
  int16_t savedhelpdialogcolor;
};
