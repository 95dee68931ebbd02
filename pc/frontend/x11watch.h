#pragma once
// The window's X display going away: the connection broken (the X server gone, the client
// killed) or the window destroyed from outside. The X library would print its own text and
// end the process; instead the program ends with one line of its own and
// kDisplayLostStatus, and writes nothing (qm.cfg only changes through the save item).
#include <string>

constexpr int kDisplayLostStatus = 1;

// Installs the X library's handlers (one pair for every connection, so for the one SDL
// opened) and ignores SIGPIPE, so that a connection lost on a write ends the same way; `name` is
// how the user named the display (the DISPLAY value), `window` the X window shown on it (0
// before there is one).
void watchx11display(const std::string& name, unsigned long window);

// The window was destroyed by someone else.
[[noreturn]] void x11windowdestroyed();
