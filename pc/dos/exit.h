#pragma once
// Program exit (INT 21h function 4Ch and the C library's exit).
//
// Every way out of the program goes through dos_exit, so a test can replace the exit hook
// and watch the program end. The default hook runs the registered clean-ups, last
// registered first (a front end writing its final snapshot, say), then ends the process
// with the status.

// Status of a program that DOS ends because the critical-error handler answered "abort".
constexpr int kCriticalAbortStatus = 2;

// An exit hook must not return; if it does, the default exit runs after it.
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);  // nullptr restores the default

[[noreturn]] void dos_exit(int status);

// A failure that does not stop the program but must show in how it ends (a snapshot that could
// not be written): a later exit with status 0, also one from a clean-up, ends with `status`
// instead. Other statuses are kept. Cleared by dos_clear_atexit.
void dos_set_failure_status(int status);

// Registers a clean-up for the default exit. At most kMaxExitCleanups; false when full.
constexpr int kMaxExitCleanups = 8;
bool dos_atexit(void (*cleanup)());
// Forgets every registered clean-up and the failure status (for tests and a machine reset).
void dos_clear_atexit();
