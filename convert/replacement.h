#pragma once
// A finished conversion replaces OutFile in one step: it is written to a temporary file
// beside the file it replaces, named after it (".NAME.qmcnv-XXXXXX"), and renamed over
// it at the end. A symbolic link is followed, so the link stays and its final target is
// replaced; other hard links of the old file keep the old text. The temporary file takes
// the old file's permission bits, and its owner, group and extended attributes (ACLs,
// security labels) where the system allows.

#include <string>

enum ReplacementResult {
  REPLACEMENT_OPEN,
  REPLACEMENT_FAILED,    // errno says why
  REPLACEMENT_DANGLING,  // the name is a symbolic link to nothing
};

// Creates the temporary file for `name`; its descriptor goes to *handle.
ReplacementResult beginreplacement(const std::string& name, int* handle);

// Gives the written temporary file the old file's extended attributes, permission bits,
// owner and group (or a new file's usual permissions), set-user-ID and set-group-ID included; false, with errno
// set, if the system refuses.
bool settlereplacement(int handle);

// Puts the closed temporary file in place of its target; false, with errno set, if not.
bool finishreplacement();

// Removes the temporary file, if there is one; the file it was to replace stays as it was.
void discardreplacement();

// Whether a signal is one of those whose default action ends a program and that can be caught
// (the real-time signals included).
bool iscleanupsignal(int signal);

// Every catchable signal that ends a program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, the real-time signals and the rest) removes the temporary file before it ends
// the program; one the caller ignores stays ignored (SIGPIPE too). A SIGPIPE while there is no temporary
// file does not end it: the failed write is reported. SIGPIPE is caught from the start, the
// others from the first temporary file on.
void installreplacementcleanup();

// The temporary file's name for a target: ".NAME.qmcnv-XXXXXX" in the target's folder,
// NAME shortened where the whole would be too long for a file name.
std::string temporarypattern(const std::string& target);
