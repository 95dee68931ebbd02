// The child processes of -i, and the signals that end them with their parent.
#include "convert/inplace.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "convert/fatal.h"
#include "convert/replacement.h"

namespace {

volatile sig_atomic_t workingchild;  // the child converting a file now, or 0
struct sigaction started[NSIG];      // the actions qmcnv was started with
bool forwarding;

void forwardedsignals(sigset_t* set) {
  sigemptyset(set);
  for (int s = 1; s < NSIG; ++s) {
    if (iscleanupsignal(s) && s != SIGPIPE) sigaddset(set, s);
  }
}

// The parent's end: the child first, so that its temporary file is gone when qmcnv is.
void onparentsignal(int signal) {
  const pid_t child = workingchild;
  if (child > 0) {
    ::kill(child, signal);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

// Every signal that ends a program and that the caller does not ignore is passed on.
void forwardsignals() {
  if (forwarding) return;
  forwarding = true;
  sigset_t all;
  forwardedsignals(&all);
  for (int s = 1; s < NSIG; ++s) {
    if (!sigismember(&all, s) || ::sigaction(s, nullptr, &started[s]) != 0) continue;
    if (started[s].sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = onparentsignal;
    action.sa_mask = all;
    ::sigaction(s, &action, nullptr);
  }
}

}  // namespace

pid_t startinplacechild() {
  forwardsignals();
  sigset_t all, previous;
  forwardedsignals(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    for (int s = 1; s < NSIG; ++s) {
      if (sigismember(&all, s) && started[s].sa_handler != SIG_IGN)
        ::sigaction(s, &started[s], nullptr);
    }
    // SIGTERM removes the temporary file; where the caller ignores it, SIGKILL at least ends
    // the child. A parent already gone is seen by getppid.
    struct sigaction term;
    ::sigaction(SIGTERM, nullptr, &term);
    ::prctl(PR_SET_PDEATHSIG, term.sa_handler == SIG_IGN ? SIGKILL : SIGTERM);
    if (::getppid() != parent) ::_exit(FAIL_STATUS);
  } else if (child > 0) {
    workingchild = child;
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return child;
}

int waitinplacechild(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  workingchild = 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : FAIL_STATUS;
}
