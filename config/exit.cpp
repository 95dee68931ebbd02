// The ways out of the program: save and exit, cancel with its question, the window closed, and
// memory that runs out.
#include "pc/dos/exit.h"

#include <cstdio>
#include <cstring>

#include "config/configfile.h"
#include "config/keyboard.h"
#include "config/popup.h"
#include "config/program.h"
#include "hangul/display.h"
#include "i18n/i18n.h"
#include "johab/literal.h"

namespace {

constexpr const char* quitquestion = "정말 끝낼 겁니까 (Y/N)"_johab;
constexpr const char* savefailed = "qm.cfg 화일을 쓸 수 없습니다.  아무 키나 누르십시오"_johab;

// The save failed and the old qm.cfg is as it was: say so, wait for a key, and
// go back to the menu with every setting still in memory, so that the user can
// try again or cancel.
void reportsavefailure() {
  PopupWindow* w = openmessage(savefailed);
  getkey(0);
  closewindow(w);
  flushkeys();
}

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
  leaveprogram();
}

void outofmemory() {
  unhookbreak();
  hanclosegraph();
  std::fputs(_("qmcfg: out of memory\n"), stderr);
  dos_exit(kOutOfMemoryStatus);
}

void quitprogram() {
  const auto length = static_cast<int8_t>(std::strlen(quitquestion));
  PopupWindow* w = openwindow(20, 12, static_cast<int8_t>(length + 21), 14, dialogcolor);
  windowtext(w, 1, 1, quitquestion, dialogtextcolor, dialogcolor);
  for (;;) {
    const int16_t key = getkey(0);
    if (key == 'Y' || key == 'y') {
      closewindow(w);
      leaveprogram();
    }
    if (key == 'N' || key == 'n' || key == kKeyEsc) {
      closewindow(w);
      return;
    }
  }
}

void saveandexit() {
  if (writeconfig()) leaveprogram();
  reportsavefailure();
}
