#pragma once
// File names as the converter takes them from the command line.

#include <string>

// Appends ".BAS" when the last part of the name holds no "."; a dot in a folder's
// name does not count.
std::string withdefaultextension(std::string name);

// The directory part of a name, up to and including its last "/"; empty when it has none.
std::string directoryof(const std::string& name);

// The name InFile is read under. A name whose last part has no "." gets ".BAS"; when that
// file does not exist and the name as given does, or when the ".BAS" form is longer than the
// system allows, the name as given. With `asgiven` false (in place, where the file read is
// the file written, so that which file is written never depends on which files exist) only
// the name too long for ".BAS" falls back. "-", a name ending in "/" and an existing device,
// FIFO or socket stay as they are.
std::string inputname(const std::string& name, bool asgiven);

// The name OutFile is written under: ".BAS" appended whenever the last part has no ".",
// whatever files exist; "-", a name ending in "/" and an existing device, FIFO or socket
// (written where it is, never replaced) stay as they are.
std::string outputname(const std::string& name);

// For a name that does not exist: the one entry of its directory whose name matches it
// when ASCII case is ignored, as old file names were. Empty when none or several match.
std::string matchignoringcase(const std::string& name);
