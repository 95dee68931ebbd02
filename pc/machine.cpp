#include "pc/machine.h"

#include <csignal>
#include <cstdlib>

#include "pc/bios/keyboard.h"
#include "pc/bios/timer.h"
#include "pc/cpu.h"
#include "pc/dos/dos.h"
#include "pc/dos/path.h"
#include "pc/printable.h"

namespace {

std::string reset_error;

std::string root_setting() {
  const char* env = std::getenv("QMCFG_DOS_ROOT");
  return env && *env ? "QMCFG_DOS_ROOT=" + printable(env) : "QMCFG_DOS_ROOT not set";
}

}  // namespace

bool machine_reset() {
  // A file grown past the size limit is a failed write that the program reports (a full disk
  // to DOS, a failed snapshot), not a signal that ends the run and leaves a temporary behind.
  std::signal(SIGXFSZ, SIG_IGN);
  keyboard_install();
  timer_install();
  setvector(0x1b, nullptr);
  setvector(0x24, nullptr);
  reset_error.clear();
  if (!dos_install()) {
    reset_error = root_setting() + " is not a directory";
    return false;
  }
  // Reading and writing qm.cfg anywhere but the directory the user is in would be a surprise.
  switch (dos_host_cwd()) {
    case HostCwd::inside:
      return true;
    case HostCwd::outside:
      reset_error = "the current directory " + printable(dos_host_cwd_path()) +
                    " is outside drive C: (" + root_setting() + ", the host directory " +
                    printable(dos_root()) + "); start qmcfg in a directory inside it";
      return false;
    case HostCwd::missing:
      reset_error = "the current directory " + printable(dos_host_cwd_path()) +
                    " no longer exists (" + root_setting() + ", the host directory " +
                    printable(dos_root()) + ")";
      return false;
  }
  return false;
}

const std::string& machine_reset_error() {
  return reset_error;
}
