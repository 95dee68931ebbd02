#pragma once
// How long an empty keyboard poll waits for the host.
//
// A real BIOS answers INT 16h function 01h at once, and a program that waits for a key calls
// it in a loop. Here the empty poll waits for the front end instead of letting that loop spin,
// and how long follows from what the program did since its previous empty poll:
//   - nothing: it is waiting for a key, and nothing but the host can change that: no deadline;
//   - read the tick count: it waits for the count to move (the line editor's cursor blink):
//     until the next tick;
//   - waited in delay(): it keeps its own time (the colour picker's spinner), and the delay
//     has already waited: no wait at all.
// The first empty poll after a key (or after start-up) does not wait either, since nothing
// is known yet of what the program does between polls.
#include <cstdint>

// The timer services report what they were asked for.
void idle_saw_tick_read();
void idle_saw_delay();

// The keyboard services report a key found, which ends a run of empty polls.
void idle_saw_key();

// The pump timeout for an empty poll at machine time `now_us` (kNoDeadline for none); starts
// the record of the next interval.
int idle_poll_timeout_ms(uint64_t now_us);

// Forgets the record (machine reset).
void idle_reset();
