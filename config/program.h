#pragma once
// qmcfg's frame: start-up, the critical-error hook with its dialog, and the ways out.
#include <cstdint>

#include "pc/cpu.h"

extern int16_t titlelinecolor;  // foreground of the title and notice bars; initially 15

// Texts of the DOS critical-error codes 0..15, Johab.
extern const char* const criterrtexts[16];

// The start-up sequence; enters the menus and never returns.
[[noreturn]] void runprogram();

// Registers one graphics driver image held in memory; on failure prints
// "Graphics error: %s\n" and ends the program with status 0.
void registerdriver(const void* driverimage);

void drawtitlelines();
// Rewrites the colours of the eleven menus (and the title and help-dialog colours) for the
// Hercules screen, where a foreground of 0 shows as reverse video.
void monochromemenus();

// The INT 24h handler: AX bit 15 clear for a disk error (AL the drive, 0 = A), DI low byte the
// error code; answers in AL (1 retry, 2 abort, 3 fail).
void criterrhandler(Regs& r);
// Shows text in a red pop-up; returns 1 for R (retry) or 2 for E/Esc (escape).
int errordialog(const char* text);

// Handlers of main-menu items "A" and "S".
void quitprogram();
void saveandexit();
