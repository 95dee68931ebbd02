#pragma once
// What replacing a host file takes, wherever the program replaces one (a snapshot, qm.cfg
// across file systems): the file a name finally leads to, and a temporary name beside it.
#include <string>

// Follows a symbolic link to the file it finally leads to; a name that is no link stays as
// it is. False for a link that leads nowhere.
bool follow_links(std::string* path);

// A mkstemp pattern beside `target`: ".NAME.XXXXXX" in its folder, NAME cut where the whole
// would be too long for a file name.
std::string temporary_beside(const std::string& target);
