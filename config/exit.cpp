// The ways out of the program: save and exit, cancel with its question, the window closed (which
// asks the same question when there are unsaved changes), and memory that runs out.
#include "pc/dos/exit.h"

#include <cstdio>
#include <cstring>

#include "config/configfile.h"
#include "config/keyboard.h"
#include "config/popup.h"
#include "config/program.h"
#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/style.h"
#include "hangul/text.h"
#include "i18n/i18n.h"
#include "johab/literal.h"
#include "pc/bios/hangulkbd.h"

namespace {

constexpr const char* quitquestion = "정말 끝낼 겁니까 (Y/N)"_johab;
constexpr const char* savefailed = "qm.cfg 화일을 쓸 수 없습니다.  아무 키나 누르십시오"_johab;

// The quit question is on the screen (asked by the cancel item or by closing the window).
bool asking = false;
PopupWindow* question = nullptr;  // its window

void closequestion() {
  closewindow(question);
  question = nullptr;
}

// The save failed and the old qm.cfg is as it was: say so, wait for a key, and
// go back to the menu with every setting still in memory, so that the user can
// try again or cancel.
void reportsavefailure() {
  PopupWindow* w = openmessage(savefailed);
  getkey(0);
  closewindow(w);
  flushkeys();
}

// Asks "정말 끝낼 겁니까 (Y/N)"; true for Y, false for N or Esc. The window is closed again.
bool confirmquit() {
  const auto length = static_cast<int8_t>(std::strlen(quitquestion));
  question = openwindow(20, 12, static_cast<int8_t>(length + 21), 14, dialogcolor);
  windowtext(question, 1, 1, quitquestion, dialogtextcolor, dialogcolor);
  asking = true;
  for (;;) {
    const int16_t key = getkey(0);
    const bool yes = key == 'Y' || key == 'y';
    if (yes || key == 'N' || key == 'n' || key == kKeyEsc) {
      asking = false;
      closequestion();
      return yes;
    }
  }
}

// What the screen under the question was drawing with: the window can be closed while any
// screen waits, the line editor's field among them, and that screen goes on afterwards.
struct Interrupted {
  int16_t foreground = hangetcolor(), background = hangetbkcolor();
  int16_t cursor = hangetcursorcolor(), mode = hangetwritemode();
  HanTextPos position = hantextpos;
  HANSTYLE english = engstyle, korean = hanstyle;
  bool textinput = hankbd_textinputon();
  TextInputPlace place = hankbd_textinputplace();

  void restore() const {
    hansetcolor(foreground);
    hansetbkcolor(background);
    hansetcursorcolor(cursor);
    hansetwritemode(mode);
    hantextpos = position;
    engstyle = english;
    hanstyle = korean;
    if (textinput) hankbd_textinput(place);
  }
};

}  // namespace

void leaveprogram() {
  Regs r;
  r.ax = 0x3301;
  r.dx = 1;
  intcall(0x21, r);
  unhookbreak();
  hanclosegraph();
  dos_exit(0);
}

void closeprogram() {
  // Nothing to lose, or closed again while the question waits for its answer (whose window
  // goes first: the program ends without returning to it).
  if (asking) closequestion();
  if (asking || !configchanged()) leaveprogram();
  const Interrupted screen;
  // The question takes keys, not text: an input method in Hangul mode would keep Y for itself.
  hankbd_endtextinput();
  // Keys typed for the screen before the close must not answer the question.
  flushkeys();
  if (confirmquit()) leaveprogram();
  screen.restore();
}

void outofmemory() {
  unhookbreak();
  hanclosegraph();
  std::fputs(_("qmcfg: out of memory\n"), stderr);
  dos_exit(kOutOfMemoryStatus);
}

void quitprogram() {
  if (confirmquit()) leaveprogram();
}

void saveandexit() {
  if (writeconfig()) leaveprogram();
  reportsavefailure();
}
