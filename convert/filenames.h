#pragma once
// File names as the converter takes them from the command line.

#include <string>

// Appends ".BAS" when the last part of the name holds no "."; a dot in a folder's
// name does not count.
std::string withdefaultextension(std::string name);

// The directory part of a name, up to and including its last "/"; empty when it has none.
std::string directoryof(const std::string& name);

// For a name that does not exist: the one entry of its directory whose name matches it
// when ASCII case is ignored, as old file names were. Empty when none or several match.
std::string matchignoringcase(const std::string& name);
