// The X library's error handlers: a lost display ends the program with its own line.
#include "pc/frontend/x11watch.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>

#include "i18n/i18n.h"
#include "i18n/printable.h"
#include "pc/dos/exit.h"

namespace {

std::string displayname;
XID watched = 0;

// Ends the program once its line is written.
[[noreturn]] void endprogram() {
  // The clean-ups that run now (the final snapshot) leave the display alone: the window goes
  // with the process (closewindowfrontend).
  dos_exit(kDisplayLostStatus);
}

int connectionbroken(Display*) {
  std::fprintf(stderr,
               _("qmcfg: lost the connection to the display %s; qm.cfg is left as it was\n"),
               displayname.c_str());
  endprogram();
}

// A request the server refused: every X call of the window is one SDL expects to succeed (it
// catches the few that may fail with handlers of its own), so the window cannot go on.
int requestrefused(Display* display, XErrorEvent* e) {
  // Drawing into the window after someone else destroyed it, before the news has come in.
  if ((e->error_code == BadWindow || e->error_code == BadDrawable) && e->resourceid == watched)
    x11windowdestroyed();
  char text[128] = {};
  XGetErrorText(display, e->error_code, text, sizeof text);
  /* TRANSLATORS: the display's name, then the X library's name of the error. */
  std::fprintf(stderr,
               _("qmcfg: the display %s refused the window's request (%s); qm.cfg is left as it "
                 "was\n"),
               displayname.c_str(), text);
  endprogram();
}

}  // namespace

void watchx11display(const std::string& name, unsigned long window) {
  displayname = printable(name);
  watched = window;
  // A request written to a connection the server has dropped must fail with EPIPE, which the X
  // library reports to connectionbroken, rather than end the process by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(connectionbroken);
  XSetErrorHandler(requestrefused);
}

void x11windowdestroyed() {
  std::fputs(_("qmcfg: the window was destroyed from outside; qm.cfg is left as it was\n"), stderr);
  endprogram();
}
