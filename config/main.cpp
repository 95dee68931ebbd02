// qmcfg: sets up the modelled PC from the QMCFG_* environment, starts the
// window or headless front end and runs the program, which ends through the DOS
// layer's exit. The command line holds only --help and --version: the program itself
// takes no arguments, and the modelled PC is set up like an emulator, by its environment.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/program.h"
#include "pc/bios/video.h"
#include "pc/frontend/frontend.h"
#include "pc/frontend/settings.h"
#include "pc/machine.h"

namespace {

constexpr const char* usage =
    "Usage: qmcfg [--help | --version]\n"
    "Sets the colours and the help directory of the Korean BASIC environment and writes\n"
    "qm.cfg in the current directory. The modelled PC it runs on is set up by:\n"
    "  QMCFG_ADAPTER   vga (default) or hercules\n"
    "  QMCFG_FRONTEND  window (default; needs DISPLAY or WAYLAND_DISPLAY) or headless\n"
    "  QMCFG_KEYS      the key script of a headless run\n"
    "  QMCFG_SNAPSHOT  a PNG of the last screen, written when the program ends\n"
    "  QMCFG_SCALE     the window's scale, 1 to 8 (default 2 when the desktop has room)\n"
    "  QMCFG_DOS_ROOT  the host directory shown as C:\\ (default /)\n"
    "Keys: in the main menu C colours, H help directory, S save and quit, A quit without\n"
    "saving. Arrows move, Enter chooses, Esc goes back, the letter of an item chooses it.\n"
    "Exit status: 0 saved or cancelled; 1 could not start or carry on (a setting, the\n"
    "display, the key script, memory, a snapshot); 2 ended from the disk-error dialog;\n"
    "3 the key script ran out. See qmcfg(1).\n";

// --help and --version answer on standard output, and any other argument is refused: the
// status to end with at once, or -1 to run the program.
int commandline(int argc, char** argv) {
  if (argc < 2) return -1;
  const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  const bool version = argc == 2 && std::strcmp(argv[1], "--version") == 0;
  if (help || version) {
    if (help)
      std::fputs(usage, stdout);
    else
      std::puts("qmcfg " QMCFG_VERSION);
    // An answer that could not be written (a full disk, a closed pipe) is a failure.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kFrontendFailureStatus;
  }
  std::fprintf(stderr,
               "qmcfg: unexpected argument \"%s\"; qmcfg takes no arguments but --help or "
               "--version, alone, and is set up by QMCFG_* variables (see qmcfg --help)\n",
               argv[argc == 2 ? 1 : 2]);
  return kFrontendFailureStatus;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = commandline(argc, argv); status >= 0) return status;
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
