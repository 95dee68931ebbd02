// Power-on of the modelled PC's keyboard, timer and DOS, and where drive C: is.
#include "pc/machine.h"

#include <csignal>
#include <cstdlib>

#include "i18n/format.h"
#include "i18n/i18n.h"
#include "i18n/printable.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/timer.h"
#include "pc/cpu.h"
#include "pc/dos/dos.h"
#include "pc/dos/path.h"

namespace {

std::string reset_error;

std::string root_setting() {
  const char* env = std::getenv("QMCFG_DOS_ROOT");
  return env && *env ? "QMCFG_DOS_ROOT=" + printable(env)
                     : std::string(_("QMCFG_DOS_ROOT not set"));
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
    reset_error = i18n::format(_("%s is not a directory"), root_setting().c_str());
    return false;
  }
  // Reading and writing qm.cfg anywhere but the directory the user is in would be a surprise.
  switch (dos_host_cwd()) {
    case HostCwd::inside:
      return true;
    case HostCwd::outside:
      reset_error = i18n::format(_("the current directory %s is outside drive C: (%s, the host "
                                   "directory %s); start qmcfg in a directory inside it"),
                                 printable(dos_host_cwd_path()).c_str(), root_setting().c_str(),
                                 printable(dos_root()).c_str());
      return false;
    case HostCwd::missing:
      reset_error =
          i18n::format(_("the current directory %s no longer exists (%s, the host directory %s)"),
                       printable(dos_host_cwd_path()).c_str(), root_setting().c_str(),
                       printable(dos_root()).c_str());
      return false;
  }
  return false;
}

const std::string& machine_reset_error() {
  return reset_error;
}
