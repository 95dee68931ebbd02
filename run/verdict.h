#pragma once
// How a run ended. PC-BASIC exits with status 0 whether the program ended or stopped on an
// error, so the run tells them apart itself: after the program, PC-BASIC writes ERL (the
// line of the last error, 0 for none) to a file, and the screen's last line is watched. The
// program stopped on an error when that line reads "<message> in <ERL>" with ERL not 0; a
// program that met an error, handled it with ON ERROR and went on to its end leaves ERL set
// but does not end on that line. "Break in N" is a stop (STOP, or Ctrl-C), not an error.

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

// The error the program stopped on, if it did.
std::optional<ProgramError> stoppederror(const std::string& lastline, unsigned long erl);

// Whether the last line is a Break message ("Break in 120"); Ctrl-C made it when the line
// before ends in "^C" (PC-BASIC writes it for the key, not for STOP).
bool isbreak(const std::string& lastline);
bool isinterrupt(const LastLine& screen);

// ERL as the verdict file holds it: absent when the program did not end (its input ran out,
// or PC-BASIC was ended).
std::optional<unsigned long> readverdict(const std::string& path);
