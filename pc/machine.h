#pragma once
// Power-on of the keyboard, timer and DOS half of the modelled PC: empties the keyboard
// ring, brings the tick count up to date, resets DOS (files closed, drive C: from
// QMCFG_DOS_ROOT, current directory from the host's), and installs INT 16h, INT 1Ah and
// INT 21h. INT 1Bh and INT 24h are emptied, as before any program hooked them. The video
// services have their own install, run beside this one.
#include <string>

// False when drive C: cannot hold the program's current directory: QMCFG_DOS_ROOT names no
// directory (drive C: is then the host's /), or the host working directory lies outside
// it or no longer exists (C: then starts at its root). machine_reset_error says which, naming
// the paths.
bool machine_reset();
const std::string& machine_reset_error();
