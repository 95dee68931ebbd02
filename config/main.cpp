// qmcfg: sets up the modelled PC from the QMCFG_* environment, starts the
// window or headless front end and runs the program, which ends through the DOS
// layer's exit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/program.h"
#include "pc/bios/video.h"
#include "pc/frontend/frontend.h"
#include "pc/frontend/settings.h"
#include "pc/machine.h"

int main() {
  FrontendSettings settings;
  std::string error;
  if (!settingsfromenv(&settings, &error)) {
    std::fprintf(stderr, "qmcfg: %s\n", error.c_str());
    return kFrontendFailureStatus;
  }
  if (!machine_reset()) {
    std::fprintf(stderr, "qmcfg: %s\n", machine_reset_error().c_str());
    return kFrontendFailureStatus;
  }
  video_reset(settings.card);
  if (!startfrontend(settings, &error)) {
    std::fprintf(stderr, "qmcfg: %s\n", error.c_str());
    return kFrontendFailureStatus;
  }
  setclosehandler(closeprogram);
  runprogram();
}
