// The colour labels, the section handlers and the colour picker on a modelled screen.
#include "config/colorscreens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/testing/screentest.h"
#include "johab/literal.h"

namespace {

// The label array holds NUL-terminated text, so the copy's size is the label's length and a lost
// or misplaced NUL shows up in the size checks.
std::string label(int16_t group, int16_t index) {
  return colorlabel(group, index);
}

class ColorScreens : public ScreenTest {};

class HerculesColorScreens : public ScreenTest {
 protected:
  void SetUp() override { SetUpScreen(VideoCard::hercules); }
};

// Runs each of the 256 colour bytes through each of the 36 labels. formatcolorlabel works in
// place, so a single wrong length would leave its damage for the next round.
TEST_F(ColorScreens, LabelsKeepTheirLengthsForEveryColour) {
  for (int16_t g = 0; g < colorgroupcount; ++g)
    for (int16_t i = 0; i < colorgroupsize[g]; ++i) {
      // The fixed parts take 46 bytes: a head of 16, a name of 11, " 바탕의 " of 8 and a second name
      // of 11. That leaves one padding space in the main menu and two elsewhere.
      const size_t length = g == GROUP_MAINMENU ? 47 : 48;
      // Taken before the first rewrite, because afterwards the label itself is the only copy of
      // its head.
      const std::string head = label(g, i).substr(0, colorlabelhead);
      ASSERT_EQ(label(g, i).size(), length) << g << " " << i;
      for (int colour = 0; colour < 256; ++colour) {
        formatcolorlabel(colorlabel(g, i), static_cast<uint8_t>(colour));
        const std::string text = label(g, i);
        ASSERT_EQ(text.size(), length);
        EXPECT_EQ(text.substr(0, colorlabelhead), head);
        // The high four bits name the background and come first, the low four the foreground: 7Eh
        // gives name 7, then name 14.
        EXPECT_EQ(text.substr(colorlabelhead),
                  std::string(colornames[colour >> 4]) + " 바탕의 "_johab.c_str() +
                      colornames[colour & 15] + std::string(length - 46, ' '));
      }
    }
}

TEST_F(ColorScreens, WhiteBackgroundBlackForegroundReadsBackgroundFirst) {
  formatcolorlabel(colorlabel(GROUP_MAINMENU, 0), 0xf0);
  EXPECT_EQ(label(GROUP_MAINMENU, 0),
            " B  바    탕  : 흰       색 바탕의 검  정   색 "_johab.c_str());
  formatcolorlabel(colorlabel(GROUP_WINDOW, 1), 0x7e);
  EXPECT_EQ(label(GROUP_WINDOW, 1),
            " O 테 두 리   : 회       색 바탕의 노  란   색  "_johab.c_str());
}

TEST_F(ColorScreens, EachLabelCarriesItsHotKeyAfterTheLeadingSpace) {
  // One string per group in file order, 5 + 4 + 4 + 3 + 4 + 3 + 4 + 9 = 36 keys, so keys[i]
  // belongs to colorlabels[i]. A letter may recur in different groups but not within one.
  const char keys[] =
      "BSITA"
      "BOMS"
      "BITL"
      "WBM"
      "CWLT"
      "TWD"
      "CWTS"
      "ITRNMSBLH";
  for (int i = 0; i < colorentrycount; ++i) {
    EXPECT_EQ(colorlabels[i].text[0], ' ');
    EXPECT_EQ(colorlabels[i].text[1], keys[i]) << i;
  }
}

TEST_F(ColorScreens, RefreshWritesEveryLabelFromItsOwnByte) {
  // The largest value is 35 * 7 = 245, so no byte wraps and the 36 bytes all differ. A label
  // formatted from a neighbour's byte would therefore not go unnoticed.
  for (int i = 0; i < colorentrycount; ++i) colorbytes()[i] = static_cast<uint8_t>(i * 7);
  refreshlabels();
  for (int16_t g = 0; g < colorgroupcount; ++g)
    for (int16_t i = 0; i < colorgroupsize[g]; ++i) {
      const uint8_t colour = colorgroup(g)[i];
      EXPECT_EQ(label(g, i).substr(colorlabelhead, 11), colornames[colour >> 4]);
      // The foreground's name starts 11 + 8 = 19 bytes after the head, behind the background's
      // name and " 바탕의 ".
      EXPECT_EQ(label(g, i).substr(colorlabelhead + 19, 11), colornames[colour & 15]);
    }
}

TEST_F(ColorScreens, PickerMovesAndWraps) {
  // Results are background (row), then foreground (column). Left and Right carry over into the
  // neighbouring row, while Up and Down keep the column. For example, Home, End, Up, Right goes
  // through {0, 0}, {15, 15} and {14, 15} to {15, 0}.
  struct Case {
    const char* what;
    std::initializer_list<int16_t> keys;
    ColorChoice result;
  } cases[] = {
      {"start on the bottom-left cell", {}, {15, 0}},
      {"home", {kKeyHome}, {0, 0}},
      {"end", {kKeyEnd}, {15, 15}},
      {"right", {kKeyRight}, {15, 1}},
      {"right from a row's end to the next row", {kKeyHome, kKeyEnd, kKeyUp, kKeyRight}, {15, 0}},
      {"right from the bottom-right cell to the top-left", {kKeyEnd, kKeyRight}, {0, 0}},
      {"left from a row's start to the row above", {kKeyLeft}, {14, 15}},
      {"left from the top-left cell to the bottom-right", {kKeyHome, kKeyLeft}, {15, 15}},
      {"up", {kKeyUp}, {14, 0}},
      {"up from the top row", {kKeyHome, kKeyUp}, {15, 0}},
      {"down from the bottom row", {kKeyDown}, {0, 0}},
      {"down", {kKeyHome, kKeyDown, kKeyDown}, {2, 0}},
      {"other keys do nothing", {'x', kKeyInsert, kKeyDelete, ' '}, {15, 0}},
  };
  for (const Case& c : cases) {
    // The keys are queued before the picker opens, with Enter last, because pickcolor returns only
    // after Enter or Esc.
    type(c.keys);
    type({kKeyEnter});
    const ColorChoice got = pickcolor(60, 5);
    EXPECT_EQ(got.background, c.result.background) << c.what;
    EXPECT_EQ(got.foreground, c.result.foreground) << c.what;
  }
}

TEST_F(ColorScreens, PickerShowsEveryCombinationAndLeavesNoTrace) {
  paintscreen();
  const std::vector<uint32_t> before = videomemory();
  // The hook can run many times during one wait. The flag makes it check the grid and queue Esc
  // just once.
  bool checked = false;
  whilewaiting = [&] {
    if (checked) return;
    checked = true;
    // The grid starts one cell inside the corner passed to pickcolor: column c shows foreground c
    // - 1 and row r background r - 1, so cell (61, 6) is black on black.
    for (int r = 1; r <= 16; ++r)
      for (int c = 1; c <= 16; ++c)
        EXPECT_TRUE(cellshows(60 + c, 5 + r, 'o', c - 1, r - 1)) << c << "," << r;
    type({kKeyEsc});
  };
  const ColorChoice got = pickcolor(60, 5);
  EXPECT_EQ(got.background, -1);
  EXPECT_EQ(got.foreground, -1);
  // Proves that the hook really ran, since its expectations count for nothing if the picker never
  // waited.
  EXPECT_TRUE(checked);
  EXPECT_TRUE(videomemory() == before);
}

TEST_F(ColorScreens, SpinnerTurnsInTheCursorCellAndAKeyPutsBackTheO) {
  // The cursor starts on (1, 16): cell (61, 21), foreground 0 on background 15. Right moves it to
  // cell (62, 21), foreground 1, where the spinner starts again from "I".
  std::string seen, seenafter;
  bool pressed = false;
  whilewaiting = [&] {
    for (char c : std::string("I/-\\")) {
      // Several calls can find the same character still showing, so it is added only when it
      // differs from the last one recorded.
      if (!pressed && cellshows(61, 21, c, 0, 15) && (seen.empty() || seen.back() != c)) seen += c;
      if (pressed && cellshows(62, 21, c, 1, 15) && seenafter.empty()) seenafter += c;
    }
    // The move is made while "/" shows, after more than a full turn. A spinner that merely carried
    // on would show "-" in the new cell, so the "I" expected there proves a restart.
    if (!pressed && seen.size() >= 6 && cellshows(61, 21, '/', 0, 15)) {
      pressed = true;
      // Once Right has left the queue and the new cell has shown its first character, the cell
      // left behind must hold its "o" again.
      type({kKeyRight});
    } else if (pressed && !seenafter.empty() && bios_keys_waiting() == 0) {
      EXPECT_TRUE(cellshows(61, 21, 'o', 0, 15));
      type({kKeyEnter});
    }
  };
  const ColorChoice got = pickcolor(60, 5);
  EXPECT_EQ(seen.substr(0, 6), "I/-\\I/");
  EXPECT_EQ(seenafter, "I");
  EXPECT_EQ(got.background, 15);
  EXPECT_EQ(got.foreground, 1);
}

TEST_F(ColorScreens, SpinnerIsPacedByFiftyMilliseconds) {
  // Timing starts at "-" and not at the opening of the picker, so the time spent drawing the grid
  // stays out of the measurement.
  enum { before, turning, done } state = before;
  uint64_t started = 0;
  whilewaiting = [&] {
    if (state == before && cellshows(61, 21, '-', 0, 15)) {
      state = turning;
      started = fakeclock.clock.now_us();
    } else if (state == turning && cellshows(61, 21, 'I', 0, 15)) {
      // From the wait after "-" to the wait after the next "I": two waits of 50 ms and the two
      // polls between them.
      const uint64_t elapsed = fakeclock.clock.now_us() - started;
      EXPECT_GE(elapsed, 100000u);
      EXPECT_LT(elapsed, 110000u);
      state = done;
      type({kKeyEsc});
    }
  };
  pickcolor(60, 5);
  EXPECT_EQ(state, done);
}

TEST_F(ColorScreens, SectionHandlerStoresTheByteAndRewritesOnlyItsLabel) {
  setdefaultcolors();
  // A copy of the whole array, so that the 35 labels that were not picked can be compared
  // afterwards.
  ColorLabel before[colorentrycount];
  std::memcpy(before, colorlabels, sizeof before);
  type({kKeyHome, kKeyRight, kKeyRight, kKeyDown, kKeyEnter});  // column 3, row 2: 12h
  setcolorentry<GROUP_CONFIRMBOX>(1);
  EXPECT_EQ(configdata.confirmbox[1], 0x12);
  // The groups before the confirmation box hold 5 + 4 + 4 = 13 labels, so this is label 14.
  const int changed = colorlabelfirst[GROUP_CONFIRMBOX] + 1;
  EXPECT_EQ(std::string(colorlabels[changed].text),
            " B  바    탕  : 파  란   색 바탕의 초  록   색  "_johab.c_str());
  for (int i = 0; i < colorentrycount; ++i) {
    if (i == changed) continue;
    EXPECT_STREQ(colorlabels[i].text, before[i].text) << i;
  }
  // The error box's background label, with the same head, still shows its own colour.
  EXPECT_EQ(label(GROUP_ERRORBOX, 0).substr(colorlabelhead, 11), colornames[4]);
}

TEST_F(ColorScreens, BoxLabelsOfDifferentGroupsAreSeparate) {
  setdefaultcolors();
  const struct {
    int16_t group, index;
  } boxes[] = {{GROUP_CONFIRMBOX, 0}, {GROUP_HELPWINDOW, 1}, {GROUP_TITLE, 1}, {GROUP_GRAPHICS, 1}};
  // Each box gets its own background, 1 to 4, on foreground 0. Home followed by three Downs, for
  // instance, gives row 3 and the byte 30h.
  int16_t row = 1;
  for (const auto& b : boxes) {
    type({kKeyHome});
    for (int16_t i = 0; i < row; ++i) type({kKeyDown});
    type({kKeyEnter});
    setgroupcolor(b.group, b.index);
    EXPECT_EQ(colorgroup(b.group)[b.index], row * 16);
    ++row;
  }
  // The labels are read in a second pass, after all four picks, so that a label shared by two
  // groups would show the later colour and fail.
  row = 1;
  for (const auto& b : boxes) {
    EXPECT_EQ(label(b.group, b.index).substr(colorlabelhead, 11), colornames[row]);
    EXPECT_EQ(label(b.group, b.index).substr(colorlabelhead + 19, 11), colornames[0]);
    ++row;
  }
}

TEST_F(ColorScreens, EscKeepsTheModelAndTheLabel) {
  setdefaultcolors();
  const std::string before = label(GROUP_MISC, 4);
  // Home and Down leave the cursor on 10h, which differs from the stored 1Fh, so a choice stored
  // in spite of Esc would be seen.
  type({kKeyHome, kKeyDown, kKeyEsc});
  setcolorentry<GROUP_MISC>(4);
  EXPECT_EQ(configdata.misc[4], 0x1f);
  EXPECT_EQ(label(GROUP_MISC, 4), before);
}

TEST_F(ColorScreens, PickerSitsTwentyColumnsFromTheRightEdge) {
  bool seen = false;
  whilewaiting = [&] {
    if (seen) return;
    seen = true;
    // These are opposite corners of the grid. The top-right cell has foreground 15 on background 0
    // and the bottom-left one foreground 0 on background 15, which fixes both its position and its
    // size.
    EXPECT_TRUE(cellshows(hancols - 20 + 16, 6, 'o', 15, 0));
    EXPECT_TRUE(cellshows(hancols - 20 + 1, 21, 'o', 0, 15));
    type({kKeyEsc});
  };
  setcolorentry<GROUP_TITLE>(0);
  EXPECT_TRUE(seen);
}

TEST_F(HerculesColorScreens, TwoCellsGiveReverseOrNormalVideo) {
  // The left cell gives 15 * 16 + 0 = F0h and the right one 0Fh. With a single row, Up and Down
  // come back to the same cell, and a second Right wraps to the left cell.
  struct Case {
    std::initializer_list<int16_t> keys;
    uint8_t colour;
  } cases[] = {
      {{}, 0xf0},
      {{kKeyRight}, 0x0f},
      {{kKeyEnd}, 0x0f},
      {{kKeyRight, kKeyRight}, 0xf0},
      {{kKeyLeft}, 0x0f},
      {{kKeyUp}, 0xf0},
      {{kKeyDown}, 0xf0},
      {{kKeyRight, kKeyUp}, 0x0f},
      {{kKeyRight, kKeyDown, kKeyHome}, 0xf0},
  };
  for (const Case& c : cases) {
    type(c.keys);
    type({kKeyEnter});
    setcolorentry<GROUP_WINDOW>(2);
    EXPECT_EQ(configdata.window[2], c.colour);
  }
}

TEST_F(HerculesColorScreens, PickerLeavesNoTrace) {
  paintscreen();
  const std::vector<uint32_t> before = videomemory();
  // Right comes before Esc so that the cursor has stood on both cells before the screen is
  // compared.
  type({kKeyRight, kKeyEsc});
  EXPECT_EQ(pickcolor(hancols - 20, 5).background, -1);
  EXPECT_TRUE(videomemory() == before);
}

}  // namespace
