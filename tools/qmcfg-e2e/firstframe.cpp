// Runs qmcfg in its window, set up from the QMCFG_* environment as qmcfg is, and ends it as
// soon as the first frame has been presented, printing the time since the launch: the
// CLOCK_REALTIME nanoseconds passed as the first argument (taken by the caller just before it
// started this program), or the start of main.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/program.h"
#include "pc/bios/video.h"
#include "pc/dos/exit.h"
#include "pc/frontend/frontend.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace {

int64_t realtimens() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

int64_t launchns = 0;

class FirstFrame final : public HostEvents {
 public:
  explicit FirstFrame(HostEvents* window) : window_(window) {}
  void pump(int timeout_ms) override {
    window_->pump(timeout_ms);
    if (framespresented() == 0) return;
    std::printf("first frame presented %.1f ms after the launch\n",
                static_cast<double>(realtimens() - launchns) / 1e6);
    dos_exit(0);
  }

 private:
  HostEvents* window_;
};

}  // namespace

int main(int argc, char** argv) {
  launchns = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : realtimens();
  FrontendSettings settings;
  std::string error;
  if (!settingsfromenv(&settings, &error) || settings.kind != FrontendKind::window) {
    std::fprintf(stderr, "qmcfg_firstframe: needs the window front end. %s\n", error.c_str());
    return 1;
  }
  if (!machine_reset()) return 1;
  video_reset(settings.card);
  if (!startfrontend(settings, &error)) {
    std::fprintf(stderr, "qmcfg_firstframe: %s\n", error.c_str());
    return 1;
  }
  static FirstFrame wrapper(host());
  set_host(&wrapper);
  runprogram();
}
