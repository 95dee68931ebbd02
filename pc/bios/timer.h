#pragma once
// The BIOS timer and the C library's millisecond delay.
//
// The tick count runs at the PC's 18.2 Hz: the 1,193,182 Hz timer input divided by 65,536.
// It is derived from the machine clock (ticks since the clock's start, so since the program
// started with the host clock) and mirrored as a dword at 0040:006C whenever it is read.
// There is no midnight roll-over: a program that runs for days sees the count go on rising
// until it wraps at 2^32.
//
// INT 1Ah, as modelled:
//   AH = 00h  CX:DX = tick count, AL = 0 (no midnight passed).
#include <cstdint>

#include "pc/cpu.h"

constexpr uint64_t kTimerInputHz = 1193182;
constexpr uint64_t kTimerDivisor = 65536;
constexpr uint16_t kTickCountOff = 0x6c;  // in segment 0040h

// Ticks in `us` microseconds of machine time, rounded down.
uint32_t ticks_from_us(uint64_t us);

// The first microsecond of machine time after `us` at which the tick count has moved on.
uint64_t us_of_next_tick(uint64_t us);

// Points INT 1Ah at int1a_handler and brings 0040:006C up to date.
void timer_install();

// The current tick count (also stored at 0040:006C).
uint32_t bios_ticks();

// The INT 1Ah service.
void int1a_handler(Regs& r);

// Waits `ms` milliseconds of machine time. The front end is pumped meanwhile so the window
// stays alive; without one the machine clock sleeps. A front end's pump() must let machine
// time pass (a fake one in tests advances the fake clock), or the delay never ends.
void delay(unsigned ms);
