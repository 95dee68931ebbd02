#pragma once
// What the name plan changed, told to the user: the report's lines on renamed names, or,
// under --plain-names, a warning for each name that clashes.

#include <string>

// The report's lines on renamed names: their count, then one line a name (the name, its
// romanized form, its new form, its first use). Empty when no name was renamed or under
// --plain-names.
std::string renamedlines();

// A warning line for each clashing name, under --plain-names; empty otherwise. `source`
// is the source's name as messages show it.
std::string clashwarnings(const std::string& source);
