// Pop-up windows: drawing, the screen put back, text inside the frame and memory running out.
#include "config/popup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/fonts/fonts.h"
#include "config/keyboard.h"
#include "config/program.h"
#include "config/testing/screentest.h"
#include "hangul/drawstate.h"
#include "hangul/frames.h"
#include "hangul/text.h"
#include "johab/literal.h"
#include "pc/dos/exit.h"
#include "pc/hw/hercules.h"
#include "pc/machine.h"
#include "pc/picture/picture.h"

namespace {

using screentest::ProgramEnded;

class Popup : public ScreenTest {
 protected:
  void TearDown() override {
    // Tests swap the allocator through a global, so it is reset here even when a test stops at a
    // failed assertion.
    popupallocator = std::malloc;
    ScreenTest::TearDown();
  }
  static void startadapter(bool hercules) {
    start(hercules ? VideoCard::hercules : VideoCard::vga, hercules ? MODE_SETHERC640 : 18);
    // Both fonts are installed again after each start, before any text is drawn. The pixel checks
    // below read the same built-in glyphs.
    hansetfont(&defaulthanfont);
    hansetengfont(&defaultengfont);
  }
  // A box as the menus draw it: filled, a shadow one cell right and down, a frame, a title.
  static void drawmenubox(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    hanbar(left, top, right, bottom, 3);
    // The shadow box is drawn first and is one cell larger; the frame then goes over the cells
    // they share, as in openwindow.
    hanbox(left, top, static_cast<int16_t>(right + 1), static_cast<int16_t>(bottom + 1), 4, 0);
    hanbox(left, top, right, bottom, 0, 15);
    hanprintxy(static_cast<int16_t>(left + 2), top, " 메뉴 Menu "_johab, 14, 3);
  }
};

TEST_F(Popup, OpeningAndClosingLeavesTheScreenAsItWas) {
  for (bool hercules : {false, true}) {
    startadapter(hercules);
    paintscreen();
    drawmenubox(8, 4, 30, 12);
    const std::vector<uint32_t> before = videomemory();
    // Over the box, its frame and its shadow, then a second window over the first.
    PopupWindow* outer = openwindow(20, 8, 50, 14, 4);
    windowtext(outer, 1, 1, "창 문 Window"_johab, 15, 4);
    // Taken after the text is written, so closing the inner window has to bring back the outer
    // one's fill, frame and text, not just the background.
    const std::vector<uint32_t> withouter = videomemory();
    PopupWindow* inner = openwindow(28, 10, 40, 13, 2);
    windowchar(inner, 1, 1, 'x', 0, 2);
    // The inner image contains part of the outer window, so it must be put back first. In the
    // other order it would paint that part onto the restored screen.
    closewindow(inner);
    EXPECT_TRUE(videomemory() == withouter) << "hercules " << hercules;
    closewindow(outer);
    EXPECT_TRUE(videomemory() == before) << "hercules " << hercules;
  }
}

TEST_F(Popup, WindowIsFilledFramedAndShadowedInsideItsSavedRectangle) {
  startadapter(false);
  // An even background of 7 over all 80 by 30 cells lets the loop below predict each pixel,
  // including those the window must leave alone.
  hanbar(0, 0, 79, 29, 7);
  PopupWindow* w = openwindow(20, 5, 40, 10, 4);
  EXPECT_EQ(w->left, 20);
  EXPECT_EQ(w->top, 5);
  EXPECT_EQ(w->right, 41);
  EXPECT_EQ(w->bottom, 11);
  EXPECT_EQ(w->saved, 1);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Cells are 8 pixels wide and 16 high. Pixel (165, 85) is in column 20, row 5, and its mask
      // is 0x80 >> 5 = 0x04, since the leftmost pixel is the top bit.
      const int column = x / 8, row = y / 16;
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      int expected = 7;
      if (column >= 20 && column <= 40 && row >= 5 && row <= 10) {
        const bool l = column == 20, r = column == 40, t = row == 5, b = row == 10;
        // Stays -1 for cells inside the frame, where only the fill colour is expected. Corners are
        // chosen through the top and bottom rows before the plain sides are tried.
        int index = -1;
        if (t)
          index = l ? BOX_TOPLEFT : r ? BOX_TOPRIGHT : BOX_TOP;
        else if (b)
          index = l ? BOX_BOTTOMLEFT : r ? BOX_BOTTOMRIGHT : BOX_BOTTOM;
        else if (l)
          index = BOX_LEFT;
        else if (r)
          index = BOX_RIGHT;
        // Only the lit bits of a frame glyph are drawn in 15; its unlit bits leave the window's
        // fill of 4 showing.
        expected = index >= 0 && (boxglyphs[0][index][y % 16] & bit) ? 15 : 4;
      } else if ((column == 41 && row >= 6 && row <= 11) ||
                 (row == 11 && column >= 21 && column <= 41)) {
        // The shadow starts one cell down and one to the right, so cells (41, 5) and (20, 11) keep
        // the background. Inside it, the unlit bits of the shade glyph also leave 7 showing.
        expected = boxglyphs[4][BOX_SHADE][y % 16] & bit ? 0 : 7;
      }
      ASSERT_EQ(vgapixel(x, y), expected) << x << "," << y;
    }
  closewindow(w);
}

TEST_F(Popup, WindowTextStartsInsideTheFrame) {
  startadapter(false);
  PopupWindow* w = openwindow(10, 3, 30, 8, 1);
  // Text colours 14 on 5 differ from the window's fill of 1, so the check also shows that the text
  // paints its own background.
  windowtext(w, 1, 1, "Ab"_johab, 14, 5);
  windowchar(w, 3, 2, 'Q', 2, 6);
  // Expected cells are the window's corner plus the offsets: 10 + 1 and 3 + 1 give (11, 4) for
  // 'A', and 10 + 3 and 3 + 2 give (13, 5) for 'Q'.
  struct Case {
    int column, row;
    uint8_t c;
    int fg, bg;
  } cases[] = {{11, 4, 'A', 14, 5}, {12, 4, 'b', 14, 5}, {13, 5, 'Q', 2, 6}};
  for (const Case& c : cases)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        // A glyph takes 16 bytes, one for each pixel row, with the leftmost pixel in bit 7. For
        // 'A' (65) the rows start at byte 1040.
        const bool lit = english_font_data[16 * c.c + y] >> (7 - x) & 1;
        ASSERT_EQ(vgapixel(8 * c.column + x, 16 * c.row + y), lit ? c.fg : c.bg)
            << c.c << " at " << x << "," << y;
      }
  EXPECT_EQ(hangetcolor(), 15) << "the drawing state is put back";
  closewindow(w);
}

int calls, failingcall;
// Returns null on call number failingcall and real memory otherwise. With 2, the record is
// allocated and the image fails, which is the path that must free the record.
void* failingallocator(std::size_t bytes) {
  return ++calls == failingcall ? nullptr : std::malloc(bytes);
}
// Does nothing; its address is the marker that shows the old Ctrl-Break vector has come back.
void previousbreak(Regs&) {}

TEST_F(Popup, RunningOutOfMemoryEndsTheProgramInTextMode) {
  for (bool hercules : {false, true})
    for (int fail : {1, 2}) {  // the record, the saved image
      startadapter(hercules);
      // Installed before hookbreak(), so that it is the handler in place when the program hooks
      // Ctrl-Break.
      setvector(0x1b, previousbreak);
      hookbreak();
      // The counter runs on between passes, so it must restart or the chosen call would never be
      // the one that fails.
      calls = 0;
      failingcall = fail;
      popupallocator = failingallocator;
      // Stays -1 if openwindow returns, which cannot pass for the expected status of 1.
      int status = -1;
      try {
        openwindow(10, 10, 60, 14, 3);
      } catch (const ProgramEnded& e) {
        status = e.status;
      }
      EXPECT_EQ(status, kOutOfMemoryStatus) << "call " << fail;
      EXPECT_EQ(getvector(0x1b), previousbreak) << "Ctrl-Break unhooked";
      EXPECT_EQ(hangetmode(), hercules ? 7 : 3) << "text mode";
      popupallocator = std::malloc;
    }
}

// Compares with the reference picture; a missing reference is written (and the test fails so
// that someone looks at it), a different picture is written beside it as NAME-ACTUAL.png.
void expectgolden(const std::string& name) {
  ScreenPicture actual;
  capture_screen(actual);
  const std::string dir = QM_SOURCE_DIR "/config/testdata/";
  ScreenPicture expected;
  if (!read_png((dir + name + ".png").c_str(), expected)) {
    // ASSERT_TRUE and FAIL leave only this function, so the calling test still goes on to close
    // its window.
    ASSERT_TRUE(write_png((dir + name + ".png").c_str(), actual)) << "cannot write into " << dir;
    FAIL() << "no reference picture; wrote " << dir << name << ".png";
  }
  const bool same = expected.width == actual.width && expected.height == actual.height &&
                    expected.rgb == actual.rgb;
  // The differing picture gets its own name, so the reference stays as it was for comparison.
  if (!same) write_png((dir + name + "-ACTUAL.png").c_str(), actual);
  EXPECT_TRUE(same) << "picture differs from " << name << ".png; see " << name << "-ACTUAL.png";
}

// A menu box behind, and over it a dialog of mixed Korean and English text.
PopupWindow* drawdialog(bool hercules) {
  // Hercules gets reverse video, 0 on 15. In colour the first line's paper of 2 differs from the
  // window's fill of 3, so its text stands on a strip of its own.
  const int16_t ink = hercules ? 0 : 15, paper = hercules ? 15 : 2;
  hansetclearcolor(7);
  hancleardevice();
  hanbar(0, 0, static_cast<int16_t>(hancols - 1), 0, hercules ? 15 : 1);
  hanprintxy(2, 0, "QMCFG 색상 및 도움말 설정 (Colour and help setup)"_johab, ink,
             hercules ? 15 : 1);
  hanbar(4, 3, 24, 9, hercules ? 0 : 3);
  hanbox(4, 3, 25, 10, 4, hercules ? 15 : 0);
  hanbox(4, 3, 24, 9, 0, 15);
  hanprintxy(6, 5, "A: 색 설정 Colours"_johab, 15, hercules ? 0 : 3);
  hanprintxy(6, 6, "H: 도움말 Help"_johab, 15, hercules ? 0 : 3);
  // Columns 10 to 60 and rows 8 to 14 cover the lower right of the menu box, its frame and its
  // shadow, so the picture shows the overlap.
  PopupWindow* w = openwindow(10, 8, 60, 14, static_cast<uint8_t>(hercules ? 15 : 3));
  windowtext(w, 6, 1, "도움말 화일이 있는 드라이브와 목록지정"_johab, ink, paper);
  windowtext(w, 3, 3, "Help directory: C:\\QB\\HELP"_johab, 0, hercules ? 15 : 3);
  windowtext(w, 3, 5, "[Enter] 확인   [Esc] 취소   뷁 쿠 각"_johab, hercules ? 0 : 14,
             hercules ? 15 : 3);
  // The window is handed back still open; the caller takes the picture and then closes it.
  return w;
}

TEST_F(Popup, GoldenDialogOnEgaVga) {
  startadapter(false);
  PopupWindow* w = drawdialog(false);
  expectgolden("popup_vga");
  closewindow(w);
}

TEST_F(Popup, GoldenDialogOnHercules) {
  startadapter(true);
  PopupWindow* w = drawdialog(true);
  expectgolden("popup_hercules");
  closewindow(w);
}

}  // namespace
