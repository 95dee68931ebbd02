#pragma once
// How a run ended. PC-BASIC exits with status 0 whether the program ended or stopped on an
// error, so the run tells them apart itself: after the program, PC-BASIC writes ERR and ERL
// (the last error and its line, 0 for none) to a file, and the screen's last line is
// watched. The program stopped on an error when that line reads "<message> in <ERL>" with
// ERL not 0 and ERR not 0 (PC-BASIC clears ERR after a syntax error, so "Syntax error" counts
// with ERR 0). An error handled with ON ERROR and RESUME clears ERR too, so a program that
// went on to its end is not taken for stopped even when it printed such a line last.
// "Break in N" is a stop (STOP, or Ctrl-C), not an error.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The last line written to the screen, from the bytes as they pass.
class LastLine {
 public:
  void feed(std::string_view bytes);
  // The last line that holds anything but blanks and control bytes, and the one before it.
  std::string text() const;
  std::string before() const;

 private:
  std::string current_, previous_, earlier_;
};

struct ProgramError {
  std::string message;  // PC-BASIC's, as "Syntax error"
  unsigned long line;
};

struct Verdict {
  unsigned long err, erl;
};

// The error the program stopped on, if it did.
std::optional<ProgramError> stoppederror(const std::string& lastline, Verdict verdict);

// Whether the last line is a Break message ("Break in 120"); Ctrl-C made it when the line
// before ends in "^C" (PC-BASIC writes it for the key, not for STOP).
bool isbreak(const std::string& lastline);
bool isinterrupt(const LastLine& screen);

// ERR and ERL as the verdict file holds them: absent when the program did not end (its
// input ran out, or PC-BASIC was ended).
std::optional<Verdict> readverdict(const std::string& path);
