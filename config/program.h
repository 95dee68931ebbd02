#pragma once
// qmcfg's frame: start-up, the critical-error hook with its dialog, and the ways out.
#include <cstddef>
#include <cstdint>

#include "hangul/font.h"
#include "pc/cpu.h"

extern int16_t titlelinecolor;  // foreground of the title and notice bars; initially 15

// Texts of the DOS critical-error codes 0..15, Johab.
extern const char* const criterrtexts[16];

// The program's built-in fonts (config/fonts), as the display library installs them.
extern const HANFONT defaulthanfont;
extern const ENGFONT defaultengfont;

// The start-up sequence; enters the menus and never returns.
[[noreturn]] void runprogram();

// Registers one graphics driver image held in memory; on failure prints
// "Graphics error: %s\n" and ends the program (status kDriverFailureStatus).
void registerdriver(const void* driverimage);
constexpr int kDriverFailureStatus = 1;

void drawtitlelines();
// The maker's notice on the bottom bar, Johab.
extern const char* const noticeline;
// Rewrites the colours of the eleven menus (and the title and help-dialog colours) for the
// Hercules screen, where a foreground of 0 shows as reverse video.
void monochromemenus();

// The INT 24h handler: AX bit 15 clear for a disk error (AL the drive, 0 = A), DI low byte the
// error code; answers in AL (1 retry, 2 abort, 3 fail). A device error answered with escape
// aborts too: the dialog has already left graphics mode, so the program cannot go on.
void criterrhandler(Regs& r);
// The disk-error text: drive letter 'A' + drive and the text of the code ("unknown error" for
// codes without one).
void formatcriterr(char* out, std::size_t size, uint8_t drive, uint8_t code);
// Shows text in a red pop-up; returns 1 for R (retry) or 2 for E/Esc (escape). Escape has
// left graphics mode and unhooked Ctrl-Break before it returns.
int errordialog(const char* text);
// The pop-up of errordialog: text in dialogtextcolor on dialogcolor, centred on row 11.
struct PopupWindow;
PopupWindow* openmessage(const char* text);
constexpr uint8_t dialogcolor = 4;       // red
constexpr int16_t dialogtextcolor = 14;  // yellow

// Handlers of main-menu items "A" and "S". saveandexit returns, after telling the user, when
// qm.cfg could not be written.
void quitprogram();
void saveandexit();
// The exit sequence: Ctrl-Break checking on, Ctrl-Break unhooked, text mode, status 0.
[[noreturn]] void leaveprogram();
// Closing the window, wherever the program waits: with settings changed since start-up it asks
// the cancel item's question over the screen as it is (Y leaves without writing, N returns to
// that screen as it was); with nothing changed, or while the question is already shown, it
// leaves at once. Nothing is written.
void closeprogram();
// No memory for a saved screen region: Ctrl-Break unhooked, text mode, a message on the
// console and status kOutOfMemoryStatus (not 0: the run did not succeed).
[[noreturn]] void outofmemory();
constexpr int kOutOfMemoryStatus = 1;
