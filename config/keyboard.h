#pragma once
// The program's keyboard layer: one key-code convention for every screen and the line
// editor, a waiting and a polling read, a flush of the BIOS keyboard buffer, and the BIOS
// Ctrl-Break hook that keeps Ctrl-Break from ending the program.
//
// Key codes are those of the display library's editor (hangul/keys.h): the ASCII byte
// sign-extended, or 256 + the scan code.
#include <cstdint>

#include "hangul/keys.h"
#include "pc/cpu.h"

// Set to 1 by breakhandler, cleared by getkey. Written from interrupt context.
extern volatile int16_t breakflag;
// The INT 1Bh vector found by hookbreak, put back by unhookbreak.
extern InterruptHandler savedbreakvector;

// Takes the next key (INT 16h function 0, waiting if necessary) as a key code.
int16_t readkey();
// Mode 0 waits for a key, absorbing Ctrl-Break; any other mode polls once and gives
// kNoKey when nothing usable is waiting (the buffer is then flushed).
int16_t getkey(int16_t mode);
// Empties the BIOS keyboard buffer: the low byte of the head offset goes into the tail's.
void flushkeys();
// The INT 1Bh handler: only raises breakflag.
void breakhandler(Regs& r);
// Points INT 1Bh at breakhandler, keeping the previous vector (INT 21h 35h/25h).
void hookbreak();
// Puts the kept INT 1Bh vector back (INT 21h 25h).
void unhookbreak();

// readkey and getkey, for the display library's line editor (hansetkeys).
extern const HANKEYS keyboardkeys;
