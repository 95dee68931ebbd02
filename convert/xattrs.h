#pragma once
// The extended attributes of a replaced file: POSIX ACLs, security labels and the user's own
// attributes pass to the file that replaces it, as far as the file system and the user's
// rights allow.

#include <string>

// Gives the file open as `to` the extended attributes of the file `from` names, and takes
// from it those `from` lacks (an access ACL inherited from the folder, for one). An attribute
// the system refuses to read or set is left as it is: the replacement goes on without it.
void copyextendedattributes(const std::string& from, int to);
