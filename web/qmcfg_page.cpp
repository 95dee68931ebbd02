// qmcfg in the page: the page puts the visitor's qm.cfg (if any) in /QM and names the card as
// the one argument ("vga" or "hercules"); the program runs there, on the page's front end,
// and its end (saved, or left without saving) is the end of this instance.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "config/program.h"
#include "pc/bios/video.h"
#include "pc/frontend/settings.h"
#include "pc/frontend/web.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  FrontendSettings settings;
  if (argc > 1 && std::strcmp(argv[1], "hercules") == 0) settings.card = VideoCard::hercules;
  if (chdir("/QM") != 0 || !machine_reset()) {
    std::fprintf(stderr, "qmcfg: %s\n", machine_reset_error().c_str());
    return 1;
  }
  video_reset(settings.card);
  startwebfrontend(settings);
  runprogram();
}
