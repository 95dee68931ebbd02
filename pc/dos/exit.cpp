// The one way out of the program: the exit hook, the clean-ups and the failure status.
#include "pc/dos/exit.h"

#include <cstdio>
#include <cstdlib>

namespace {

ExitHook exit_hook = nullptr;
void (*cleanups[kMaxExitCleanups])() = {};
int cleanup_count = 0;
int failure_status = 0;

[[noreturn]] void default_exit(int status) {
  // A clean-up that exits again must not run the list a second time.
  while (cleanup_count > 0) cleanups[--cleanup_count]();
  std::fflush(nullptr);
  std::exit(status == 0 ? failure_status : status);
}

}  // namespace

void set_exit_hook(ExitHook hook) {
  exit_hook = hook;
}

void dos_exit(int status) {
  if (exit_hook) exit_hook(status);
  default_exit(status);
}

bool dos_atexit(void (*cleanup)()) {
  if (cleanup_count == kMaxExitCleanups) return false;
  cleanups[cleanup_count++] = cleanup;
  return true;
}

void dos_set_failure_status(int status) {
  failure_status = status;
}

void dos_clear_atexit() {
  cleanup_count = 0;
  failure_status = 0;
}
