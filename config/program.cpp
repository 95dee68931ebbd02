// The title and notice bars, the monochrome menus, and the critical-error dialog with its texts.
#include "config/program.h"

#include <cstdio>
#include <cstring>

#include "config/helpdir.h"
#include "config/keyboard.h"
#include "config/menu.h"
#include "config/popup.h"
#include "hangul/display.h"
#include "hangul/text.h"
#include "johab/literal.h"
#include "pc/dos/errors.h"

// Read on each drawtitlelines() call, so monochromemenus() must run before the bars are drawn for
// its 0 to show.
int16_t titlelinecolor = 15;

// Indexed directly by the error code, so the order is fixed; formatcriterr keeps codes of 16 and
// up away from the table.
const char* const criterrtexts[16] = {
    "쓰기  방지 "_johab,        // write-protected
    "알수없는 unit"_johab,      // unknown unit
    "문이 열려있다."_johab,     // drive not ready
    "알수없는 명령"_johab,      // unknown command
    "데이타 에러 (CRC)"_johab,  // data error
    "적절하지못한 요구"_johab,  // bad request structure
    "seek error",
    "unknown media type",
    "sector not found",
    "printer out of paper",
    "쓰기 실패"_johab,  // write fault
    "읽기 실패"_johab,  // read fault
    "general failure",
    "reserved",
    "reserved",
    "invalid disk change",
};

namespace {

constexpr const char* title = " 타모 도라미키스 \"로꾸\"  사용자 환경설정 화면 1.00판"_johab;
// Pins the length in Johab bytes, where a Hangul syllable takes two, as it does columns on the
// screen. A changed title moves the centring.
static_assert(std::char_traits<char>::length(title) == 52);

constexpr const char* diskerrorformat = "시스템 에러>드라이브 %c 에  %s  R)재시도, E)탈출 "_johab;
constexpr const char* unknownerror = "unknown error";  // codes beyond the table
constexpr int diskerrorbytes = 96;

constexpr int16_t barcolor = 3;

}  // namespace

const char* const noticeline =
    " (C) 2026 qm 만든이들 -- 자유 소프트웨어, GPL 2판 이상으로 배포합니다"_johab;

void drawtitlelines() {
  const int16_t last = hancols - 1, bottom = hanrows - 1;
  hanbar(0, 0, last, 0, barcolor);
  const auto length = static_cast<int16_t>(std::strlen(title));
  // On 80 columns the 52-byte title starts at 40 - 26 = 14 and ends at column 65.
  hanprintxy(hancols / 2 - length / 2, 0, title, titlelinecolor, barcolor);
  hanbar(0, bottom, last, bottom, barcolor);
  hanprintxy(0, bottom, noticeline, titlelinecolor, barcolor);
}

void monochromemenus() {
  for (MenuRecord& m : menutable) {
    m.textcolor = 15;
    m.framecolor = 15;
    m.backcolor = 0;
    m.hibackcolor = 0;
    m.hitextcolor = 0;
    m.hotkeycolor = 0;
    m.titlecolor = 0;
  }
  titlelinecolor = 0;
  helpdialogcolor = 0;
}

PopupWindow* openmessage(const char* text) {
  const auto length = static_cast<int16_t>(std::strlen(text));
  // The 12 bytes of "Device error" give a window from column 34 to 48 with the text in 35 to 46.
  // An odd length uses the spare column before the right frame.
  PopupWindow* w = openwindow(static_cast<int8_t>(40 - length / 2), 10,
                              static_cast<int8_t>(length / 2 + 42), 12, dialogcolor);
  windowtext(w, 1, 1, text, dialogtextcolor, dialogcolor);
  return w;
}

int errordialog(const char* text) {
  PopupWindow* w = openmessage(text);
  // Other keys are ignored, so the loop ends only with an answer.
  for (;;) {
    const int16_t key = getkey(0);
    if (key == 'R' || key == 'r') {
      closewindow(w);
      flushkeys();
      return kCritRetry;
    }
    if (key == 'E' || key == 'e' || key == kKeyEsc) {
      // The saved image must go back while the screen is still in graphics mode, so the window
      // closes before hanclosegraph().
      closewindow(w);
      hanclosegraph();
      unhookbreak();
      flushkeys();
      return kCritAbort;
    }
  }
}

void criterrhandler(Regs& r) {
  if (r.ax & 0x8000) {
    const int answer = errordialog("Device error");
    // A device error is not retried: R is answered with fail (3), and only the abort answer passes
    // through unchanged.
    r.set_al(answer == kCritAbort ? kCritAbort : kCritFail);
    return;
  }
  char text[diskerrorbytes];
  // The sum in formatcriterr makes drive 0 'A' and 2 'C'; only the low byte of DI reaches it as
  // the code.
  formatcriterr(text, sizeof text, r.al(), r.di & 0xff);
  r.set_al(static_cast<uint8_t>(errordialog(text)));
}

void formatcriterr(char* out, std::size_t size, uint8_t drive, uint8_t code) {
  std::snprintf(out, size, diskerrorformat, 'A' + drive,
                code < 16 ? criterrtexts[code] : unknownerror);
}
