#pragma once
// The SDL2 window front end, for people. No SDL type appears outside window.cpp.
//
// The picture is shown at 4:3 (VGA 640x480 at an integer scale; the Hercules page scaled to
// the same shape with rows of even weight, pc/frontend/scaler.h), scaled in software into the
// window's own framebuffer, and presented when video memory or the palette changed, at most
// about 60 times a second, sending only the part that changed. Keys arrive as the BIOS keyboard
// would store them: PC scan codes with their ASCII bytes, printable text from the desktop's text
// input (so the desktop's layout and input method apply), Hangul syllables as the two Johab bytes
// of each, Ctrl+Pause as Ctrl-Break. Closing the window calls the close handler. A lost X display
// ends the program (pc/frontend/x11watch.h).
#include <memory>
#include <string>

#include "pc/frontend/screen.h"
#include "pc/frontend/settings.h"
#include "pc/host.h"

class WindowFrontend : public HostEvents {
 public:
  // Opens the window; nullptr with a message when there is no display to open it on.
  static std::unique_ptr<WindowFrontend> open(const FrontendSettings& settings,
                                              ScreenKeeper* screen, std::string* error);
  // Frames shown so far (for measurements).
  virtual unsigned long presented() const = 0;
};

// The program is ending: the window goes with the process. Registered to run at its end.
void closewindowfrontend();
