// The program's frame: title bars, the critical-error dialog, start-up and the ways out.
#include "config/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "config/testing/e2e_support.h"
#include "config/testing/screentest.h"
#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "pc/bgi/driverimage.h"
#include "pc/bios/hangulkbd.h"
#include "pc/dos/dos.h"
#include "pc/dos/files.h"

namespace {

using screentest::ProgramEnded;

// A fixture for running the program's ways out inside the test process. Leaving the program
// arrives as a ProgramEnded exception, which endstatus() turns into a number, so a test can go on
// to look at the screen, vectors and files left behind. The title colour is saved around each test
// because monochromemenus() and a Hercules start-up set that global to 0.
class ProgramTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    savedtitlecolor = titlelinecolor;
  }
  void TearDown() override {
    titlelinecolor = savedtitlecolor;
    ScreenTest::TearDown();
  }

  // Runs fn; the exit status when the program ended inside it, or -1.
  template <typename Fn>
  int endstatus(Fn fn) {
    // ProgramEnded is the one exception caught, so anything else still fails the test. A result of
    // -1 means fn returned normally, and 0 means the program ended with status 0.
    try {
      fn();
    } catch (const ProgramEnded& e) {
      return e.status;
    }
    return -1;
  }

  static bool ingraphics() { return vga.display.graphics; }

  int16_t savedtitlecolor = 15;
};

TEST_F(ProgramTest, DiskErrorTextNamesTheDriveAndTheCode) {
  hookbreak();
  type({'r'});
  Regs r;
  r.ax = 0x0000;  // disk error, drive A
  r.di = 0x0002;  // drive not ready
  criterrhandler(r);
  EXPECT_EQ(r.al(), 1);
  char text[96];
  formatcriterr(text, sizeof text, 0, 2);
  EXPECT_EQ(std::string(text),
            e2e::johabof("시스템 에러>드라이브 A 에  문이 열려있다.  R)재시도, E)탈출 "));
  // Drive numbers count from A = 0, so 2 must give C. Code 40 lies beyond the sixteen known codes
  // and must fall back to the general text.
  formatcriterr(text, sizeof text, 2, 40);
  EXPECT_NE(std::string(text).find("C "), std::string::npos);
  EXPECT_NE(std::string(text).find("unknown error"), std::string::npos);
}

// Each DOS critical-error code has its own text in the dialog, Korean ones in Johab.
TEST_F(ProgramTest, EveryDiskErrorCodeShowsItsOwnText) {
  // The index is the error code: entry 2 is the text the test above expects for code 2. Codes 13
  // and 14 share one text.
  const char* const texts[16] = {
      "쓰기  방지 ",          "알수없는 unit",      "문이 열려있다.",
      "알수없는 명령",        "데이타 에러 (CRC)",  "적절하지못한 요구",
      "seek error",           "unknown media type", "sector not found",
      "printer out of paper", "쓰기 실패",          "읽기 실패",
      "general failure",      "reserved",           "reserved",
      "invalid disk change",
  };
  for (uint8_t code = 0; code < 16; ++code) {
    char text[96];
    formatcriterr(text, sizeof text, 2, code);
    EXPECT_EQ(std::string(text), e2e::johabof(std::string("시스템 에러>드라이브 C 에  ") +
                                              texts[code] + "  R)재시도, E)탈출 "))
        << "code " << int{code};
  }
}

TEST_F(ProgramTest, CriticalErrorAnswersAndWhatEachLeavesBehind) {
  // The answer is what DOS expects in AL from an INT 24h handler: 1 retries, 2 ends the program, 3
  // fails the call. In AX, bit 15 tells a device error (0x8000) from a disk error, whose drive is
  // in AL (2 is C).
  struct Case {
    const char* what;
    uint16_t ax;
    std::initializer_list<int16_t> keys;
    uint8_t answer;
    bool graphics;
  };
  const Case cases[] = {
      {"disk, R", 0x0002, {'x', kKeyEnter, 'R', 'Z', 'Z'}, 1, true},
      {"disk, r", 0x0002, {'r'}, 1, true},
      {"disk, E", 0x0002, {'q', 'E', 'Z'}, 2, false},
      {"disk, e", 0x0002, {'e'}, 2, false},
      {"disk, Esc", 0x0002, {kKeyEsc}, 2, false},
      {"device, R: the call fails and the program goes on", 0x8000, {'R'}, 3, true},
      {"device, E: the program cannot go on blind", 0x8000, {'E'}, 2, false},
  };
  for (const Case& c : cases) {
    // Cases answered with 2 leave graphics mode and release the break vector, so each case needs a
    // fresh start.
    start(VideoCard::vga, 18);
    hookbreak();
    paintscreen();
    const auto before = videomemory();
    type(c.keys);
    Regs r;
    r.ax = c.ax;
    r.di = 0x000a;
    intcall(0x24, r);  // nothing installed: nothing happens
    criterrhandler(r);
    EXPECT_EQ(r.al(), c.answer) << c.what;
    EXPECT_EQ(ingraphics(), c.graphics) << c.what;
    // The break handler must stay installed exactly when the program goes on. After answer 2 it
    // has to be out of the vector, since the program it belongs to is ending.
    EXPECT_EQ(getvector(0x1b) == breakhandler, c.graphics) << c.what;
    EXPECT_EQ(bios_keys_waiting(), 0) << c.what << ": keys typed ahead are thrown away";
    if (c.graphics) {
      EXPECT_EQ(videomemory(), before) << c.what;
    }
    unhookbreak();
  }
}

TEST_F(ProgramTest, RetryRepeatsTheFailedSaveUntilItWorks) {
  int failures = 2;
  // The count drops on create calls alone, because && tests the operation first. From 2, the first
  // create fails and leaves 1, the second fails and leaves 0, and the third finds 0, succeeds and
  // leaves -1. The -1 expected below therefore means exactly three attempts.
  set_dos_fault_hook([&](DosOp op, const std::string&) {
    return op == DosOp::create && failures-- > 0 ? EROFS : 0;
  });
  Regs r;
  // INT 21h function 25h sets an interrupt vector, here 24h, so that the failed create reaches
  // criterrhandler.
  r.ax = 0x2524;
  r.handler = criterrhandler;
  intcall(0x21, r);
  hookbreak();
  // One R for each dialog, typed when it is shown: the dialog throws away keys typed ahead.
  int answers = 2;
  whilewaiting = [&] {
    // A coloured cell at (40, 11) means the dialog is up. The empty key queue keeps a second R
    // from being typed before the first is taken.
    if (answers > 0 && bios_keys_waiting() == 0 && cellcolour(40, 11) != 0) {
      --answers;
      type({'R'});
    }
  };
  EXPECT_EQ(endstatus(saveandexit), 0);
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(failures, -1);
  // 26 bytes of header, 80 of help directory and 36 colours make 142.
  EXPECT_EQ(contents("qm.cfg").size(), 142u);
  EXPECT_FALSE(ingraphics());
}

TEST_F(ProgramTest, QuitAnsweredNoOrEscReturnsWithTheScreenAsItWas) {
  // Keys such as q and Enter must not count as an answer; Enter in particular does not stand for
  // yes.
  for (std::initializer_list<int16_t> keys :
       {std::initializer_list<int16_t>{'q', 'N'}, {kKeyEnter, 'n'}, {kKeyEsc}}) {
    paintscreen();
    const auto before = videomemory();
    type(keys);
    EXPECT_EQ(endstatus(quitprogram), -1);
    EXPECT_EQ(videomemory(), before);
    EXPECT_EQ(bios_keys_waiting(), 0);
  }
}

TEST_F(ProgramTest, QuitAnsweredYesLeavesThroughTheExitSequenceWritingNothing) {
  for (int16_t yes : {'Y', 'y'}) {
    start(VideoCard::vga, 18);
    hookbreak();
    // Switched off first, so that finding it on afterwards shows the exit sequence did it.
    dos_set_break_checking(false);
    type({yes});
    EXPECT_EQ(endstatus(quitprogram), 0);
    EXPECT_TRUE(dos_break_checking());
    EXPECT_NE(getvector(0x1b), breakhandler);
    EXPECT_FALSE(ingraphics());
    EXPECT_EQ(hangetmode(), 3);
    EXPECT_FALSE(exists("qm.cfg"));
  }
}

// Closing the window is the cancel item: with nothing changed since start-up it leaves at once;
// with a change it asks the cancel item's question over the screen as it is. Y leaves, N and Esc
// go back to that screen with its drawing state and text input as they were, and a second close
// while the question waits leaves. Nothing is ever written.
TEST_F(ProgramTest, ClosingTheWindowAsksTheCancelQuestionOnlyWhenSomethingChanged) {
  struct Case {
    const char* what;
    bool change;
    std::initializer_list<int16_t> keys;  // typed once the question is shown
    bool closeagain;                      // closed again while the question is shown
    int status;                           // -1: back to the screen
  };
  const Case cases[] = {
      {"nothing changed", false, {}, false, 0},
      {"changed, answered Y", true, {'x', 'y'}, false, 0},
      {"changed, answered N", true, {'q', 'N'}, false, -1},
      {"changed, Esc", true, {kKeyEsc}, false, -1},
      {"changed, closed twice", true, {}, true, 0},
  };
  // A save would go to the current directory, so C:\QM is made current and the checks below look
  // there for qm.cfg and temporaries.
  std::filesystem::create_directories(host("QM"));
  ASSERT_EQ(dos_chdir("\\QM"), 0);
  for (const Case& c : cases) {
    start(VideoCard::vga, 18);
    hookbreak();
    readconfig();
    // The current directory a save would write for the empty field is no change.
    std::strcpy(configdata.helpdir, "C:\\QM\\");
    if (c.change) configdata.window[1] = 0x35;
    paintscreen();
    const auto before = videomemory();
    // Distinctive colours, write mode and text input place, so that a question which fails to put
    // back its own changes shows up below.
    hansetcolor(9);
    hansetbkcolor(5);
    hansetwritemode(WRITE_OPAQUE);
    hankbd_textinput({24, 32, 16, 16});
    type({'r'});  // typed for the screen before the close: it must not answer
    bool asked = false;
    whilewaiting = [&] {
      // The Y of "정말 끝낼 겁니까 (Y/N)", yellow on red.
      if (asked || !cellshows(39, 13, 'Y', 14, 4)) return;
      // Set before anything else, because closeprogram() below may wait in turn and run this hook
      // again.
      asked = true;
      EXPECT_FALSE(hankbd_textinputon()) << c.what << ": the question takes keys";
      if (c.closeagain) closeprogram();
      type(c.keys);
    };
    EXPECT_EQ(endstatus(closeprogram), c.status) << c.what;
    // The hook refers to asked and c, which end with this pass of the loop, so it must not outlive
    // it.
    whilewaiting = nullptr;
    EXPECT_EQ(asked, c.change) << c.what;
    EXPECT_FALSE(exists("QM/qm.cfg")) << c.what;
    EXPECT_EQ(temporaries("QM"), std::vector<std::string>{}) << c.what;
    if (c.status == 0) {
      EXPECT_FALSE(ingraphics()) << c.what;
      EXPECT_NE(getvector(0x1b), breakhandler) << c.what;
      // The remaining checks compare the screen and drawing state, which have a meaning only when
      // the program returned to its screen.
      continue;
    }
    EXPECT_EQ(videomemory(), before) << c.what;
    EXPECT_EQ(hangetcolor(), 9) << c.what;
    EXPECT_EQ(hangetbkcolor(), 5) << c.what;
    EXPECT_EQ(hangetwritemode(), WRITE_OPAQUE) << c.what;
    EXPECT_TRUE(hankbd_textinputon()) << c.what;
    EXPECT_EQ(hankbd_textinputplace(), (TextInputPlace{24, 32, 16, 16})) << c.what;
    hankbd_endtextinput();
    unhookbreak();
    EXPECT_EQ(configdata.window[1], 0x35) << c.what;
  }
}

TEST_F(ProgramTest, AFailedSaveIsShownAndTheProgramStaysWithItsSettings) {
  makefile("qm.cfg", "old");
  // The read-only file makes the save fail; its old contents must survive.
  chmod(host("qm.cfg").c_str(), 0444);
  configdata.mainmenu[0] = 0x12;
  std::strcpy(configdata.helpdir, "D:\\HELP");
  hookbreak();
  paintscreen();
  const auto before = videomemory();
  bool popupshown = false;
  // The flag stays set once the popup has been seen, because the screen is already restored when
  // saveandexit() returns.
  whilewaiting = [&] { popupshown = popupshown || cellshows(16, 11, 'q', 14, 4); };
  type({'x'});
  EXPECT_EQ(endstatus(saveandexit), -1);
  EXPECT_TRUE(popupshown);
  EXPECT_EQ(videomemory(), before);
  EXPECT_TRUE(ingraphics());
  EXPECT_EQ(contents("qm.cfg"), "old");
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  EXPECT_EQ(configdata.mainmenu[0], 0x12);
  // The closing backslash is added to the field in memory even though the save failed.
  EXPECT_STREQ(configdata.helpdir, "D:\\HELP\\");
}

TEST_F(ProgramTest, TitleAndNoticeBars) {
  struct Case {
    VideoCard card;
    int16_t mode;
    int bottom;
  };
  for (const Case c : {Case{VideoCard::vga, 18, 29}, Case{VideoCard::hercules, -6, 24}}) {
    start(c.card, c.mode);
    drawtitlelines();
    if (c.card == VideoCard::vga) {
      for (int col : {0, 13, 66, 79}) EXPECT_EQ(cellcolour(col, 0), 3) << col;
      EXPECT_TRUE(cellshows(31, 0, '"', 15, 3));  // 14 + " 타모 도라미키스 " is column 31
      EXPECT_TRUE(cellshows(60, 0, '1', 15, 3));
      EXPECT_TRUE(cellshows(1, c.bottom, '(', 15, 3));
      EXPECT_EQ(cellcolour(79, c.bottom), 3);
    } else {
      EXPECT_TRUE(hercpixel(0, 0));  // the bar is lit; the text on it is drawn in reverse
      EXPECT_TRUE(hercpixel(639, c.bottom * 16));
    }
  }
  // Each Johab syllable takes two bytes and two columns, so the byte length is also the width, and
  // it must fit the 80 columns.
  EXPECT_LE(std::strlen(noticeline), 80u);
}

TEST_F(ProgramTest, MonochromeMenusTurnHighlightsIntoReverseVideo) {
  monochromemenus();
  // Going through the whole table means a menu added later is held to the same colours.
  for (const MenuRecord& m : menutable) {
    EXPECT_EQ(m.textcolor, 15);
    EXPECT_EQ(m.framecolor, 15);
    for (int16_t v : {m.backcolor, m.hibackcolor, m.hitextcolor, m.hotkeycolor, m.titlecolor})
      EXPECT_EQ(v, 0);
  }
  EXPECT_EQ(titlelinecolor, 0);
  EXPECT_EQ(helpdialogcolor, 0);
}

TEST_F(ProgramTest, ADamagedDriverImageStopsTheProgramWithGraphicsError) {
  // A copy, so that flipping one bit leaves the shared hercdriver image intact for other tests.
  std::array<uint8_t, 39> damaged = hercdriver;
  damaged[30] ^= 1;
  testing::internal::CaptureStdout();
  const int status = endstatus([&] { registerdriver(damaged.data()); });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, kDriverFailureStatus);
  EXPECT_EQ(out.rfind("Graphics error: ", 0), 0u) << out;
  EXPECT_EQ(out.back(), '\n');
  // An intact image must be accepted without ending the program.
  EXPECT_EQ(endstatus([] { registerdriver(egavgadriver.data()); }), -1);
}

TEST_F(ProgramTest, StartUpReachesTheMainMenuInTheDetectedMode) {
  struct Case {
    VideoCard card;
    int16_t mode, adapter, titlecolor;
  };
  for (const Case c : {Case{VideoCard::vga, 18, 0, 15}, Case{VideoCard::hercules, -6, 1, 0}}) {
    // Start-up expects these globals as a new process has them, but the previous pass changed
    // them, so they are put back by hand.
    titlelinecolor = 15;
    helpdialogcolor = 3;
    currentmenu = 0;
    for (MenuRecord& m : menutable) {
      m.isopen = 0;
      m.saveunder = nullptr;
    }
    video_reset(c.card);
    // Cleared so that finding breakhandler there later shows that start-up installed it.
    setvector(0x1b, nullptr);
    bool checked = false;
    // The checks run at the first wait for a key, while the program is still up; after
    // runprogram() ends, its exit sequence has undone part of this state. The checked flag also
    // proves that the wait was reached.
    whilewaiting = [&] {
      if (checked) return;
      checked = true;
      EXPECT_EQ(hanmode, c.mode);
      EXPECT_EQ(hanadapter, c.adapter);
      EXPECT_EQ(hanclearcolor, 7);
      EXPECT_EQ(hanfont, &defaulthanfont);
      EXPECT_EQ(engfont, &defaultengfont);
      EXPECT_EQ(getvector(0x24), criterrhandler);
      EXPECT_EQ(getvector(0x1b), breakhandler);
      EXPECT_EQ(titlelinecolor, c.titlecolor);
      EXPECT_NE(configdata.mainmenu[0], 0);  // the defaults, with no qm.cfg
    };
    type({'A', 'Y'});
    EXPECT_EQ(endstatus(runprogram), 0);
    EXPECT_TRUE(checked);
    // The exception leaves runprogram() without closing the menus, so their saved screen areas are
    // freed here. Menus that were not open hold a null pointer, which free() accepts.
    for (MenuRecord& m : menutable) {
      std::free(m.saveunder);
      m.saveunder = nullptr;
    }
  }
}

}  // namespace
