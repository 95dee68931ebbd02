// The help-directory dialog: a window with the prompt and the one-line field that edits it.
#include "config/helpdir.h"

#include "config/configfile.h"
#include "config/keyboard.h"
#include "config/popup.h"
#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/editline.h"
#include "johab/literal.h"
#include "pc/dos/path.h"

int16_t helpdialogcolor = 3;

namespace {

constexpr auto& prompt = "도움말 화일이 있는 드라이브와 목록지정"_johab;
static_assert(prompt.size() == 38);

constexpr int16_t fieldcolumn = 16, fieldrow = 13, fieldwidth = 40;

}  // namespace

void edithelpdir() {
  PopupWindow* w = openwindow(10, 10, 60, 14, static_cast<uint8_t>(helpdialogcolor));
  windowtext(w, 25 - prompt.size() / 2, 1, prompt, 15, 2);
  // A current directory too long for the field, or with a name that has no Johab form, is left
  // out (dos_getcwd then writes nothing) rather than cut or garbled into a path that names
  // another directory: the field starts empty.
  if (configdata.helpdir[0] == '\0') dos_getcwd(configdata.helpdir, helpdirbytes);
  hansetcolor(hanadapter == ADAPTER_HERCULES ? 15 : 0);
  hansetbkcolor(helpdialogcolor);
  hansetkeys(&keyboardkeys);  // the editor reads the program's keys, Ctrl-Break absorbed
  haneditline(fieldcolumn, fieldrow, configdata.helpdir, fieldwidth);
  closewindow(w);
}
