// The start-up sequence from the graphics drivers to the main menu, and the built-in fonts.
#include <cstdio>

#include "config/colorscreens.h"
#include "config/configfile.h"
#include "config/fonts/fonts.h"
#include "config/keyboard.h"
#include "config/menu.h"
#include "config/program.h"
#include "hangul/display.h"
#include "i18n/i18n.h"
#include "pc/bgi/driverimage.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/exit.h"

// Registers the Hercules and EGA/VGA drivers, lets BGI detect the card, and turns the detected
// mode into the one given to the han routines. Fonts and background are set before the
// configuration is read and the menu loop starts.
const HANFONT defaulthanfont = {korean_font_data + korean_font_initials,
                                korean_font_data + korean_font_medials,
                                korean_font_data + korean_font_finals, 0};
const ENGFONT defaultengfont = {english_font_data};

namespace {

constexpr int16_t herculesmode = MODE_SETHERC640;
constexpr int16_t vgamode = 18;

void installcriterrhandler() {
  Regs r;
  // DOS function 25h sets an interrupt vector; 24h in the low byte selects the critical-error one.
  r.ax = 0x2524;
  r.handler = criterrhandler;
  intcall(0x21, r);
}

}  // namespace

void registerdriver(const void* driverimage) {
  const int16_t result = registerfarbgidriver(driverimage);
  // Negative results are BGI error codes; zero and up mean the driver was accepted.
  if (result >= 0) return;
  /* TRANSLATORS: the graphics driver's own text follows. */
  std::printf(_("Graphics error: %s\n"), grapherrormsg(result));
  dos_exit(kDriverFailureStatus);
}

void runprogram() {
  registerdriver(hercdriver.data());
  // Both must be registered before initgraph, which is given no driver path.
  registerdriver(egavgadriver.data());
  int16_t driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  installcriterrhandler();
  dos_atexit(removesavetemporary);
  // Detection gives mode 0 for Hercules, while VGA's highest mode is 2 and so selects vgamode.
  hansetmode(mode == 0 ? herculesmode : vgamode);
  hansetfont(&defaulthanfont);
  hansetengfont(&defaultengfont);
  hansetclearcolor(7);
  hancleardevice();
  readconfig();
  refreshlabels();
  if (hanadapter == ADAPTER_HERCULES) monochromemenus();
  drawtitlelines();
  hookbreak();
  menuloop(menutable);
}
