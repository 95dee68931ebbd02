// The menu engine: the table, drawing, moving, hot keys, submenus and handlers.
#include "config/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/program.h"
#include "config/testing/screentest.h"
#include "hangul/display.h"
#include "johab/literal.h"
#include "pc/cpu.h"

namespace {

class Menus : public ScreenTest {
 protected:
  // Draws menu 0 as start-up leaves it, waiting in menu 0.
  void openmainmenu() {
    // Choosing an item makes runmenu return with the box still drawn and the screen under it
    // saved. Setting isopen by hand does what menustep would do, but without following item 0 into
    // menu 1.
    currentmenu = 0;
    type({kKeyEnter});
    ASSERT_EQ(runmenu(menutable[0]), 0);
    menutable[0].isopen = 1;
  }
};

class HerculesMenus : public Menus {
 protected:
  // This screen has 25 rows, few enough for the shadow of menu 10 to reach past the last one.
  void SetUp() override { SetUpScreen(VideoCard::hercules); }
};

// The corners follow from the first and last items. Menu 10 has nine items, the last in row 10, so
// its bottom is 12 + 10 + 1 = 23. Menu 3 is a column narrower than the other section menus because
// its last label is a byte shorter.
TEST_F(Menus, BoxesComeOutAsDrawn) {
  struct Case {
    int16_t left, top, right, bottom;
  } boxes[menucount] = {
      {30, 6, 52, 12}, {35, 8, 53, 12}, {38, 10, 59, 20}, {8, 12, 56, 19},
      {8, 12, 57, 18}, {8, 12, 57, 18}, {8, 12, 57, 17},  {8, 12, 57, 18},
      {8, 12, 57, 17}, {8, 12, 57, 18}, {8, 12, 57, 23},
  };
  for (int n = 0; n < menucount; ++n) {
    const MenuRecord& m = menutable[n];
    const MenuExtent e = menuextent(m);
    EXPECT_EQ(m.left, boxes[n].left) << n;
    EXPECT_EQ(m.top, boxes[n].top) << n;
    EXPECT_EQ(e.right, boxes[n].right) << n;
    EXPECT_EQ(e.bottom, boxes[n].bottom) << n;
  }
}

// Besides the constants this checks the state at start-up, so it needs a table in which no menu
// has been run yet.
TEST_F(Menus, TableHoldsTheElevenMenus) {
  struct Case {
    const char* title;
    int16_t parent, count;
    int16_t text, frame, back, hiback, hitext, hotkey, titlecolour;
  } cases[menucount] = {
      {" 항목 선택 "_johab, 0, 4, 7, 15, 1, 7, 15, 14, 15},
      {" 색상 조정 "_johab, 0, 2, 15, 15, 3, 4, 15, 14, 15},
      {" 사용자 정의 "_johab, 1, 8, 15, 15, 2, 5, 15, 14, 15},
      {" 메인 메뉴 "_johab, 2, 5, 0, 0, 15, 0, 15, 4, 0},
      {" 창 문 "_johab, 2, 4, 0, 0, 15, 0, 15, 4, 0},
      {" 잘못됨 상자"_johab, 2, 4, 0, 0, 15, 0, 15, 4, 0},
      {" 확인 상자 "_johab, 2, 3, 0, 0, 15, 0, 15, 4, 0},
      {" 도움말 창 "_johab, 2, 4, 0, 0, 15, 0, 15, 4, 0},
      {" 타이틀 "_johab, 2, 3, 0, 0, 15, 0, 15, 4, 0},
      {" 그래픽 문자 "_johab, 2, 4, 0, 0, 15, 0, 15, 4, 0},
      {" 잡동사니 "_johab, 2, 9, 0, 0, 15, 0, 15, 4, 0},
  };
  for (int n = 0; n < menucount; ++n) {
    const MenuRecord& m = menutable[n];
    const Case& c = cases[n];
    EXPECT_STREQ(m.title, c.title) << n;
    EXPECT_EQ(m.parent, c.parent) << n;
    EXPECT_EQ(m.count, c.count) << n;
    EXPECT_EQ(m.textcolor, c.text) << n;
    EXPECT_EQ(m.framecolor, c.frame) << n;
    EXPECT_EQ(m.backcolor, c.back) << n;
    EXPECT_EQ(m.hibackcolor, c.hiback) << n;
    EXPECT_EQ(m.hitextcolor, c.hitext) << n;
    EXPECT_EQ(m.hotkeycolor, c.hotkey) << n;
    EXPECT_EQ(m.titlecolor, c.titlecolour) << n;
    EXPECT_EQ(m.framestyle, 4);
    EXPECT_EQ(m.orientation, MENU_VERTICAL);
    EXPECT_EQ(m.current, 0);
    EXPECT_EQ(m.isopen, 0);
    EXPECT_EQ(m.saveunder, nullptr);
    for (int i = 0; i < m.count; ++i) {
      const MenuItem& item = m.items[i];
      EXPECT_EQ(item.col, 1);
      EXPECT_EQ(item.row, 2 + i);
      // hotkeyindex gives 0 both for a match at the start and for no match. Reading the byte back
      // tells them apart and shows that the letter really occurs in the text.
      EXPECT_EQ(item.text[hotkeyindex(item.text, item.hotkey)], item.hotkey) << n << " " << i;
    }
  }
}

TEST_F(Menus, SectionItemsAreTheColourLabels) {
  for (int16_t g = 0; g < colorgroupcount; ++g) {
    // Colour group g belongs to menu 3 + g, so the order of the groups and the order of the table
    // have to agree.
    const MenuRecord& m = menutable[3 + g];
    ASSERT_EQ(m.count, colorgroupsize[g]);
    for (int16_t i = 0; i < m.count; ++i) {
      EXPECT_EQ(m.items[i].text, colorlabel(g, i)) << g << " " << i;
      // The label starts with a space and its letter follows, hence index 1.
      EXPECT_EQ(m.items[i].hotkey, colorlabel(g, i)[1]);
      EXPECT_EQ(m.items[i].kind, ITEM_HANDLER);
      EXPECT_NE(m.items[i].passindex, 0);
    }
  }
}

TEST_F(Menus, SubmenuItemsOpenTheirMenus) {
  EXPECT_EQ(menutable[0].items[0].submenu, 1);
  EXPECT_EQ(menutable[1].items[0].submenu, 2);
  // Item i opens menu 3 + i, so the eighth item, "O", leads to menu 10.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(menutable[2].items[i].kind, ITEM_SUBMENU);
    EXPECT_EQ(menutable[2].items[i].submenu, 3 + i);
  }
  // The handlers are only compared, not called; two of them would end the program.
  EXPECT_EQ(menutable[1].items[1].handler.plain, setdefaultcolors);
  EXPECT_EQ(menutable[0].items[1].handler.plain, edithelpdir);
  EXPECT_EQ(menutable[0].items[2].handler.plain, saveandexit);
  EXPECT_EQ(menutable[0].items[3].handler.plain, quitprogram);
}

// The second text holds the letter twice, at 1 and at 4, and the first one counts. The last case
// shows that a missing letter gives 0.
TEST_F(Menus, HotKeyIndexFindsTheFirstEqualByte) {
  EXPECT_EQ(hotkeyindex("  C: x", 'C'), 2);
  EXPECT_EQ(hotkeyindex(" B  B", 'B'), 1);
  EXPECT_EQ(hotkeyindex("abc", 'Z'), 0);
}

TEST_F(Menus, ArrowsMoveAndWrapInAVerticalMenu) {
  // Menu 0 has four items, so Up from 0 wraps to 3 and Down from 3 wraps to 0. The later rows use
  // keys that must leave the highlight alone: the arrows across the menu, Home, End, Delete,
  // Insert and a letter no item has.
  struct Case {
    int16_t start;
    std::initializer_list<int16_t> keys;
    int16_t chosen;
  } cases[] = {
      {0, {kKeyUp}, 3},
      {3, {kKeyDown}, 0},
      {1, {kKeyDown, kKeyDown}, 3},
      {2, {kKeyUp}, 1},
      {1, {kKeyLeft, kKeyRight}, 1},
      {0, {kKeyHome, kKeyEnd}, 0},
      {0, {kKeyDelete}, 0},
      {0, {kKeyInsert, 'x'}, 0},
  };
  currentmenu = 0;
  for (const Case& c : cases) {
    menutable[0].current = c.start;
    type(c.keys);
    // None of the listed keys chooses an item, so Enter is needed to make runmenu return.
    type({kKeyEnter});
    EXPECT_EQ(runmenu(menutable[0]), 0);
    EXPECT_EQ(menutable[0].current, c.chosen) << c.start;
    menutable[0].isopen = 1;  // keep the first saved screen
  }
}

TEST_F(Menus, HotKeysChooseAtOnceInEitherCase) {
  struct Case {
    int16_t menu;
    int16_t key;
    int16_t chosen;
  } cases[] = {
      {0, 'c', 0}, {0, 'C', 0},  {0, 'h', 1}, {2, 'o', 7}, {2, 'O', 7},
      {2, 's', 5}, {10, 'h', 8}, {3, 'a', 4}, {6, 'm', 2},
  };
  for (const Case& c : cases) {
    currentmenu = c.menu;
    MenuRecord& m = menutable[c.menu];
    // Starting from item 0 shows that the key alone moved the highlight. No Enter is typed, so the
    // hot key must also end runmenu.
    m.current = 0;
    type({c.key});
    EXPECT_EQ(runmenu(m), 0);
    EXPECT_EQ(m.current, c.chosen) << c.menu << " " << static_cast<char>(c.key);
    // Several cases use the same menu, and without this the next one would save the box over the
    // screen kept for it.
    m.isopen = 1;
  }
}

TEST_F(Menus, ExtendedKeysNeverActAsHotKeys) {
  // Delete is 256 + 83 and 83 is "S"; the other codes' low bytes are "C", "H" and "A".
  for (int16_t key : {kKeyDelete, int16_t{256 + 'C'}, int16_t{256 + 'H'}, int16_t{256 + 'A'}}) {
    EXPECT_EQ(hotkeyitem(menutable[0], key), -1) << key;
  }
  EXPECT_EQ(hotkeyitem(menutable[0], 'S'), 2);
  EXPECT_EQ(hotkeyitem(menutable[0], 's'), 2);
  // 83 - 256 is -173, whose low byte is again "S"; codes below 32 are refused along with those
  // above 126.
  EXPECT_EQ(hotkeyitem(menutable[0], static_cast<int16_t>('S' - 256)), -1);
}

TEST_F(Menus, HotKeyInMenuTwoMovesTheHighlightThenOpensMenuTen) {
  currentmenu = 0;
  // The first step takes "c" in menu 0 and goes to menu 1, the second takes "u" there and goes to
  // menu 2.
  type({'c', 'u'});
  menustep(menutable);
  menustep(menutable);
  ASSERT_EQ(currentmenu, 2);
  // The highlight starts away from "O", so the hot key has to move it from item 3 to item 7.
  menutable[2].current = 3;
  type({'o'});
  menustep(menutable);
  EXPECT_EQ(menutable[2].current, 7);
  EXPECT_EQ(menutable[2].isopen, 1);
  EXPECT_EQ(currentmenu, 10);
  // The highlight moved to "O" before menu 10 was drawn over menu 2.
  const int16_t row = menutable[2].top + menutable[2].items[7].row;
  EXPECT_EQ(cellcolour(menutable[2].left + 1, row), menutable[2].hibackcolor);
  // Four rows up is item 3, where the highlight was; it must be back in the normal background. The
  // first cell of each item is a space, so it shows the background alone.
  EXPECT_EQ(cellcolour(menutable[2].left + 1, row - 4), menutable[2].backcolor);
}

TEST_F(Menus, EscIsIgnoredInTheMainMenu) {
  openmainmenu();
  // If either Esc left the menu, the step would end there and Enter would not open menu 1.
  type({kKeyEsc, kKeyEsc, kKeyEnter});
  menustep(menutable);
  EXPECT_EQ(currentmenu, 1);  // Enter on item 0 opened menu 1
  EXPECT_EQ(menutable[0].isopen, 1);
}

TEST_F(Menus, EscInASubmenuPutsTheScreenBackExactly) {
  paintscreen();
  openmainmenu();
  type({'C'});
  menustep(menutable);
  ASSERT_EQ(currentmenu, 1);
  // Menu 1 is current by now but not drawn, as a box appears only when the next step runs it. This
  // is therefore the picture its Esc has to bring back.
  const std::vector<uint32_t> before = videomemory();
  type({kKeyDown, kKeyEsc});  // opens menu 1, moves, leaves
  menustep(menutable);
  EXPECT_EQ(currentmenu, 0);
  EXPECT_EQ(menutable[1].isopen, 0);
  EXPECT_EQ(menutable[1].saveunder, nullptr);
  EXPECT_TRUE(videomemory() == before);
}

TEST_F(Menus, CascadeUnwindsToTheScreenUnderEachBox) {
  paintscreen();
  const std::vector<uint32_t> empty = videomemory();
  openmainmenu();
  // Item 0 is highlighted here and "c" chooses that same item, so the step that follows leaves the
  // main box looking as it does in this copy.
  const std::vector<uint32_t> withmain = videomemory();
  type({'c'});
  menustep(menutable);
  type({'u'});
  menustep(menutable);  // menu 1 drawn, U chosen
  const std::vector<uint32_t> withcolor = videomemory();
  type({'o'});
  menustep(menutable);  // menu 2 drawn, O chosen
  const std::vector<uint32_t> withuser = videomemory();
  type({kKeyEsc});
  // Menu 10 saves the screen after menu 2 has moved its highlight to "O", so its Esc must bring
  // back that highlight too.
  menustep(menutable);  // menu 10 drawn and left
  EXPECT_TRUE(videomemory() == withuser);
  type({kKeyEsc});
  menustep(menutable);  // menu 2 redrawn and left
  EXPECT_TRUE(videomemory() == withcolor);
  type({kKeyEsc});
  menustep(menutable);
  EXPECT_TRUE(videomemory() == withmain);
  EXPECT_EQ(currentmenu, 0);
  // Guards against a run in which nothing was drawn and the comparisons above would hold
  // trivially.
  EXPECT_FALSE(empty == withmain);
}

TEST_F(Menus, ReopenedMenuHighlightsItsLastChoice) {
  openmainmenu();
  type({'c', 'u', 'o', kKeyEsc, kKeyEsc});
  // The five steps go to menus 1, 2 and 10 and then back by Esc to 2 and 1. Leaving menu 2 clears
  // isopen but keeps its current item, 7.
  for (int i = 0; i < 5; ++i) menustep(menutable);
  ASSERT_EQ(currentmenu, 1);
  type({'u'});
  menustep(menutable);
  ASSERT_EQ(currentmenu, 2);
  bool checked = false;
  // The colours have to be looked at while menu 2 waits for a key, after it is drawn and before
  // the step ends. The flag limits the check and the typed Enter to the first wait.
  whilewaiting = [&] {
    if (checked) return;
    checked = true;
    const MenuRecord& m = menutable[2];
    for (int i = 0; i < m.count; ++i)
      EXPECT_EQ(cellcolour(m.left + 1, m.top + m.items[i].row),
                i == 7 ? m.hibackcolor : m.backcolor)
          << i;
    type({kKeyEnter});
  };
  menustep(menutable);
  EXPECT_TRUE(checked);
  EXPECT_EQ(currentmenu, 10);
}

TEST_F(Menus, ColourItemRedrawsItsMenuWithTheNewLabel) {
  setdefaultcolors();
  openmainmenu();
  type({'c', 'u', 'm'});
  // Three steps lead through menus 0, 1 and 2 and leave menu 3 current but not yet drawn.
  for (int i = 0; i < 3; ++i) menustep(menutable);
  ASSERT_EQ(currentmenu, 3);
  type({'s', kKeyHome, kKeyEnter});  // shortcut-key item, black on black
  // The hot key ends runmenu and the handler of item 1 takes the two remaining keys. The current
  // menu stays 3, so the next step redraws the same box with the rewritten label.
  menustep(menutable);
  EXPECT_EQ(currentmenu, 3);
  EXPECT_EQ(configdata.mainmenu[1], 0x00);
  EXPECT_EQ(std::string(colorlabel(GROUP_MAINMENU, 1)),
            " S  단 축 키  : 검  정   색 바탕의 검  정   색 "_johab.c_str());
  bool checked = false;
  whilewaiting = [&] {
    if (checked) return;
    checked = true;
    const MenuRecord& m = menutable[3];
    EXPECT_EQ(m.current, 1);
    // Item 1 lies in row 2 + 1 of the menu and item 0 in row 2, so the highlight must have stayed
    // on the changed item.
    EXPECT_EQ(cellcolour(m.left + 1, m.top + 3), m.hibackcolor);
    EXPECT_EQ(cellcolour(m.left + 1, m.top + 2), m.backcolor);
    type({kKeyEsc});
  };
  menustep(menutable);
  EXPECT_TRUE(checked);
  EXPECT_EQ(currentmenu, 2);
}

TEST_F(Menus, ItemsShowTheirHotKeyInItsOwnColourUnlessHighlighted) {
  openmainmenu();
  const MenuRecord& m = menutable[0];
  // "  C: ..." with its hot key in column left + 1 + 2; the highlighted item has none.
  EXPECT_TRUE(cellshows(m.left + 3, m.top + 2, 'C', m.hitextcolor, m.hibackcolor));
  EXPECT_TRUE(cellshows(m.left + 3, m.top + 3, 'H', m.hotkeycolor, m.backcolor));
  // The cell right after the letter has the ordinary text colour, so the hot key colour covers
  // just one cell.
  EXPECT_TRUE(cellshows(m.left + 4, m.top + 3, ':', m.textcolor, m.backcolor));
  // Moving the highlight repaints both items.
  type({kKeyDown, kKeyEnter});
  EXPECT_EQ(runmenu(menutable[0]), 0);
  EXPECT_TRUE(cellshows(m.left + 3, m.top + 2, 'C', m.hotkeycolor, m.backcolor));
  EXPECT_TRUE(cellshows(m.left + 3, m.top + 3, 'H', m.hitextcolor, m.hibackcolor));
}

TEST_F(Menus, TitleIsCentredOnTheTopFrameLine) {
  openmainmenu();
  const MenuRecord& m = menutable[0];
  // Columns 30..52, an 11-byte title: 30 + 11 - 5 + 1 = 37; " 항목 선택 " starts with a space.
  EXPECT_TRUE(cellshows(37, m.top, ' ', m.titlecolor, m.backcolor));
  // One column to the left is still the frame line and not a blank, so the title does not start
  // earlier.
  EXPECT_FALSE(cellshows(36, m.top, ' ', m.titlecolor, m.backcolor));
}

TEST_F(Menus, ShadowFallsAlongTheRightAndBottom) {
  paintscreen();
  openmainmenu();
  const MenuRecord& m = menutable[0];
  const MenuExtent e = menuextent(m);
  // Inside the box the fill colour; the shadow shades column right + 1 and row bottom + 1, and
  // nothing at all lies beyond it.
  const std::vector<uint32_t> after = videomemory();
  // The box is still on the screen, so the background is painted again to get a picture without it
  // to compare with.
  paintscreen();
  const std::vector<uint32_t> painted = videomemory();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; x += 8) {
      // A cell is 8 pixels wide and 16 high, and each element of the copy covers 8 pixels, which
      // makes 80 to a line.
      const int column = x / 8, row = y / 16;
      const bool inside =
          column >= m.left && column <= e.right + 1 && row >= m.top && row <= e.bottom + 1;
      const size_t off = static_cast<size_t>(y * 80 + column);
      if (inside) continue;
      ASSERT_EQ(after[off], painted[off]) << column << "," << row;
    }
  // The corner cell at column 53 and row 13 belongs to the shadow alone. It must differ from the
  // background, or a missing shadow would go unnoticed by the loop above.
  EXPECT_NE(after[static_cast<size_t>((e.bottom + 1) * 16 * 80 + e.right + 1)],
            painted[static_cast<size_t>((e.bottom + 1) * 16 * 80 + e.right + 1)]);
}

TEST_F(Menus, RegionOutOfMemoryEndsTheProgramInTextMode) {
  hookbreak();
  // The first saveregion in runmenu gets null, so the program ends before the box is drawn. In the
  // tests that end arrives as an exception carrying the exit status.
  regionallocator = [](std::size_t) -> void* { return nullptr; };
  currentmenu = 0;
  int status = -1;
  try {
    runmenu(menutable[0]);
  } catch (const screentest::ProgramEnded& e) {
    status = e.status;
  }
  EXPECT_EQ(status, kOutOfMemoryStatus);
  EXPECT_EQ(getvector(0x1b), nullptr);  // as before hookbreak
  Regs r;
  // Function 0Fh of interrupt 10h returns the current video mode in AL. With the top bit masked
  // off, 3 is the 80-column colour text mode.
  r.ax = 0x0f00;
  intcall(0x10, r);
  EXPECT_EQ(r.al() & 0x7f, 3);
}

std::size_t lastregionbytes = 0;
void* recordingallocator(std::size_t bytes) {
  lastregionbytes = bytes;
  // The memory must come from malloc because restoreregion frees it.
  return std::malloc(bytes);
}

TEST_F(HerculesMenus, MenuTenNearTheBottomIsClippedAndRestored) {
  ASSERT_EQ(hanrows, 25);
  regionallocator = recordingallocator;
  paintscreen();
  const std::vector<uint32_t> before = videomemory();
  // With currentmenu at 0, runmenu would ignore the Esc and go on waiting for keys.
  currentmenu = 10;
  type({kKeyDown, kKeyEsc});
  EXPECT_EQ(runmenu(menutable[10]), kKeyEsc);
  // The box and its shadow end on row 24; the row below the screen is not saved.
  EXPECT_EQ(lastregionbytes, hanimagesize(8, 12, 59, 24));
  EXPECT_TRUE(videomemory() == before);
}

TEST_F(HerculesMenus, RegionsAreClippedToTheScreen) {
  regionallocator = recordingallocator;
  paintscreen();
  const std::vector<uint32_t> before = videomemory();
  uint8_t* saved = saveregion(70, 20, 85, 27);
  EXPECT_EQ(lastregionbytes, hanimagesize(70, 20, 79, 24));
  // Overwrites the whole clipped area, so the final comparison holds only if the buffer was really
  // put back.
  hanbar(70, 20, 79, 24, 1);
  // Takes the unclipped corners again: 85 and 27 become 79 and 24, just as they did when saving.
  restoreregion(70, 20, 85, 27, saved);
  EXPECT_TRUE(videomemory() == before);
}

}  // namespace
