#pragma once
// One run of PC-BASIC on a prepared program: a private folder (mode 0700) holds the program,
// the file PC-BASIC writes ERL to and its session state, and is removed whatever happens;
// PC-BASIC starts the program at once and ends when it ends, and the run says how it ended.

#include <string>

#include "run/verdict.h"

enum class Interface {
  filter,  // standard input and output, converted between the locale's code and CP949
  text,    // PC-BASIC's text interface on the terminal
  window,  // its SDL2 window
};

struct RunSettings {
  Interface interface = Interface::filter;
  bool stay = false;   // leave PC-BASIC at its prompt when the program ends
  std::string engine;  // the pcbasic program to run
};

struct RunOutcome {
  enum Kind {
    ended,        // END, STOP, the last line, or the window closed
    error,        // stopped on an error: `stopped` says which
    inputended,   // its input ran out before the program ended
    interrupted,  // Ctrl-C or a signal: `signal` says which
    failed,       // PC-BASIC could not be started: `reason` says why
  } kind;
  ProgramError stopped;
  int signal = 0;
  std::string reason;
};

// The pcbasic found on PATH, or empty.
std::string findpcbasic();

// Runs `program` (CP949 text) with PC-BASIC.
RunOutcome runprogram(const std::string& program, const RunSettings& settings);
