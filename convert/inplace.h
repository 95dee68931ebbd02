#pragma once
// The processes of -i: each file is converted in a child of its own, so that a failure ends
// that file's conversion only. A signal that would end qmcnv ends the child at work first
// (which removes its temporary file), and a child whose parent is gone ends too, so that
// whoever waits for qmcnv finds all its work ended.

#include <sys/types.h>

// Starts the child for the next file; returns as fork() does. The child gets the signal
// actions qmcnv was started with.
pid_t startinplacechild();

// Waits for the child and returns its exit status (255 when a signal ended it).
int waitinplacechild(pid_t child);
