// Opening the pseudo-terminal and switching the user's terminal to raw mode and back.
#include "run/pty.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

bool PseudoTerminal::open(int like) {
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  const char* name = ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master)
                                                                       : nullptr;
  if (name != nullptr) slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    close();
    return false;
  }
  // Raw input from the start: a key typed before PC-BASIC sets its terminal raw still waits
  // there as a key (no line editing, Ctrl-C no signal); output as the user's terminal has it.
  termios settings;
  if (::tcgetattr(like, &settings) == 0) {
    const tcflag_t output = settings.c_oflag;
    ::cfmakeraw(&settings);
    settings.c_oflag = output;
    ::tcsetattr(slave, TCSANOW, &settings);
  }
  copysize(like, *this);
  return true;
}

void PseudoTerminal::close() {
  if (master >= 0) ::close(master);
  if (slave >= 0) ::close(slave);
  master = slave = -1;
}

void becomeslaveside(const PseudoTerminal& terminal) {
  ::setsid();
  ::ioctl(terminal.slave, TIOCSCTTY, 0);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(terminal.slave, fd);
}

int waitinginput(const PseudoTerminal& terminal) {
  int count = 0;
  return ::ioctl(terminal.slave, FIONREAD, &count) == 0 ? count : 0;
}

void copysize(int from, const PseudoTerminal& terminal) {
  winsize size;
  if (::ioctl(from, TIOCGWINSZ, &size) == 0) ::ioctl(terminal.master, TIOCSWINSZ, &size);
}

RawMode::RawMode(int fd) : fd_(fd) {
  if (::tcgetattr(fd, &before_) != 0) return;
  saved_ = true;
  termios raw = before_;
  ::cfmakeraw(&raw);
  ::tcsetattr(fd, TCSANOW, &raw);
}

void RawMode::restore() {
  if (saved_) ::tcsetattr(fd_, TCSANOW, &before_);
  saved_ = false;
}
