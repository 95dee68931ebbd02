#pragma once
// The pseudo-terminal PC-BASIC's text interface runs on, between it and the user's terminal:
// the user's terminal raw while it runs (each key reaches qmrun as typed, Ctrl-C as a byte
// that PC-BASIC reads as Break), the pseudo-terminal the user's settings and size.

#include <termios.h>

struct PseudoTerminal {
  int master = -1;
  int slave = -1;  // kept open by qmrun too: how much input waits there tells a key taken
  // Opens a pair set up as `like` (a terminal) is; false with errno when it cannot.
  bool open(int like);
  void close();
};

// Makes the pseudo-terminal's slave the calling process's controlling terminal and its
// standard streams (in the child, before exec).
void becomeslaveside(const PseudoTerminal& terminal);

// The bytes written to the slave side that its reader has not read yet.
int waitinginput(const PseudoTerminal& terminal);

// The size of terminal `from` given to the pseudo-terminal (its reader gets SIGWINCH).
void copysize(int from, const PseudoTerminal& terminal);

// A terminal in raw mode until restored (or destroyed).
class RawMode {
 public:
  explicit RawMode(int fd);
  ~RawMode() { restore(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  void restore();

 private:
  int fd_;
  bool saved_ = false;
  termios before_{};
};
