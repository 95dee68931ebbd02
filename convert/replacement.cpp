// OutFile replaced in one step through a temporary beside it, with the old file's attributes.
#include "convert/replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "convert/filenames.h"
#include "convert/xattrs.h"

namespace {

// The signal handler reads the temporary file's name from here, so it is a plain array,
// and it is only changed while the signals are held back.
char temporarypath[PATH_MAX];
volatile sig_atomic_t temporaryactive;
std::string targetpath;

// Every signal whose default action ends the program and that can be caught; the real-time
// signals are added by iscleanupsignal(). SIGXFSZ is ignored instead (a failed write).
constexpr int CLEANUP_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

sigset_t cleanupsignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s = 1; s < NSIG; ++s) {
    if (iscleanupsignal(s)) sigaddset(&set, s);
  }
  return set;
}

void holdsignals(sigset_t* previous) {
  const sigset_t set = cleanupsignals();
  ::sigprocmask(SIG_BLOCK, &set, previous);
}

void releasesignals(const sigset_t* previous) {
  ::sigprocmask(SIG_SETMASK, previous, nullptr);
}

void oncleanupsignal(int signal) {
  if (temporaryactive) {
    ::unlink(temporarypath);
    temporaryactive = 0;
  } else if (signal == SIGPIPE) {
    return;
  }
  // Ends the program the way the signal would have, so its parent sees which one it was.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

void catchsignal(int s) {
  struct sigaction action = {};
  action.sa_handler = oncleanupsignal;
  action.sa_mask = cleanupsignals();
  ::sigaction(s, &action, nullptr);
}

// The other signals are caught from the first temporary file on, which is when they have
// something to remove; a run to standard output leaves them as they were.
void catchcleanupsignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  for (int s = 1; s < NSIG; ++s) {
    if (!iscleanupsignal(s) || s == SIGPIPE) continue;
    struct sigaction current;
    // A signal the caller chose to ignore (nohup, for one) stays ignored.
    if (::sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    catchsignal(s);
  }
}

mode_t creationmode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file that a name finally stands for: the name itself, or the end of its links.
ReplacementResult resolvetarget(const std::string& name, std::string& target) {
  struct stat st;
  target = name;
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return REPLACEMENT_OPEN;
  char* real = ::realpath(name.c_str(), nullptr);
  if (real == nullptr) return errno == ENOENT ? REPLACEMENT_DANGLING : REPLACEMENT_FAILED;
  target = real;
  std::free(real);
  return REPLACEMENT_OPEN;
}

// What the finished file is to get: the old file's permission bits, owner and group, or
// the usual permissions of a new file.
bool replacingold;
struct stat oldfile;

// The old file's extended attributes (its ACLs among them), permission bits, owner and
// group, as far as the system lets them pass on. The bits are set last: once the last byte is
// written and the owner is changed, since either clears the set-user-ID and set-group-ID
// bits, and after the ACL, whose mask they set.
int keepattributes(int handle, const struct stat& old) {
  copyextendedattributes(targetpath, handle);
  mode_t mode = old.st_mode & 07777;
  struct stat now;
  if (::fstat(handle, &now) != 0) return -1;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(handle, old.st_uid, old.st_gid) != 0) {
    // Set-user-ID and set-group-ID only make sense with the owner they were given for.
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  }
  return ::fchmod(handle, mode);
}

}  // namespace

bool iscleanupsignal(int s) {
  for (const int c : CLEANUP_SIGNALS) {
    if (c == s) return true;
  }
  return s >= SIGRTMIN && s <= SIGRTMAX;
}

std::string temporarypattern(const std::string& target) {
  constexpr std::string_view suffix = ".qmcnv-XXXXXX";
  const std::string folder = directoryof(target);
  std::string base = target.substr(folder.size());
  const std::size_t room = NAME_MAX - 1 - suffix.size();
  if (base.size() > room) base.resize(room);
  return folder + "." + base + std::string(suffix);
}

ReplacementResult beginreplacement(const std::string& name, int* handle) {
  std::string target;
  const ReplacementResult resolved = resolvetarget(name, target);
  if (resolved != REPLACEMENT_OPEN) return resolved;
  // A name longer than the system allows is refused as such, never cut.
  if (target.size() - directoryof(target).size() > NAME_MAX) {
    errno = ENAMETOOLONG;
    return REPLACEMENT_FAILED;
  }
  std::string pattern = temporarypattern(target);
  if (pattern.size() >= sizeof temporarypath) {
    errno = ENAMETOOLONG;
    return REPLACEMENT_FAILED;
  }
  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;

  catchcleanupsignals();
  sigset_t previous;
  holdsignals(&previous);
  const int created = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (created >= 0) {
    std::memcpy(temporarypath, pattern.c_str(), pattern.size() + 1);
    temporaryactive = 1;
  }
  releasesignals(&previous);
  if (created < 0) return REPLACEMENT_FAILED;

  targetpath = target;
  replacingold = replacing;
  oldfile = old;
  *handle = created;
  return REPLACEMENT_OPEN;
}

bool settlereplacement(int handle) {
  return (replacingold ? keepattributes(handle, oldfile) : ::fchmod(handle, creationmode())) == 0;
}

bool finishreplacement() {
  sigset_t previous;
  holdsignals(&previous);
  const bool renamed = ::rename(temporarypath, targetpath.c_str()) == 0;
  const int error = errno;
  if (renamed) temporaryactive = 0;
  releasesignals(&previous);
  errno = error;
  return renamed;
}

void discardreplacement() {
  sigset_t previous;
  holdsignals(&previous);
  if (temporaryactive) {
    ::unlink(temporarypath);
    temporaryactive = 0;
  }
  releasesignals(&previous);
}

void installreplacementcleanup() {
  // A file grown past the size limit (ulimit -f) is a failed write to report, like a full
  // disk, not a signal that ends the program and leaves the temporary file behind.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  // An ignored SIGPIPE stays ignored: a closed pipe is a failed write all the same.
  struct sigaction pipe;
  if (::sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler != SIG_IGN) catchsignal(SIGPIPE);
}
