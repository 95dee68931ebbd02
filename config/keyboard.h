#pragma once
// The program's keyboard layer: one key-code convention for every screen and the line
// editor, a waiting and a polling read, a flush of the BIOS keyboard buffer, and the BIOS
// Ctrl-Break hook that keeps Ctrl-Break from ending the program.
//
// Key codes are 16-bit signed: a key with a non-zero ASCII byte gives that byte
// sign-extended (bytes 128-255 give negative codes), a key with ASCII byte 0 gives
// 256 + its scan code.
#include <cstdint>

#include "pc/cpu.h"

constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyEsc = 27;
constexpr int16_t kKeyHome = 327;
constexpr int16_t kKeyUp = 328;
constexpr int16_t kKeyLeft = 331;
constexpr int16_t kKeyRight = 333;
constexpr int16_t kKeyEnd = 335;
constexpr int16_t kKeyDown = 336;
constexpr int16_t kKeyInsert = 338;
constexpr int16_t kKeyDelete = 339;
constexpr int16_t kNoKey = -1;  // a polling getkey found nothing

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
