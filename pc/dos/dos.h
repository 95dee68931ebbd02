#pragma once
// The DOS services (INT 21h) of the modelled PC.
//
// Functions, with the far pointers of real DOS replaced by Regs::ptr and Regs::handler:
//   0Eh select drive: only C: exists; AL = 3 (drives A: to C:)
//   19h current drive: AL = 2 (C:)
//   25h set vector AL to Regs::handler       35h get vector AL into Regs::handler
//   33h Ctrl-Break checking: AL = 0 gets it into DL, AL = 1 sets it from DL
//   3Bh change directory, ptr = path          47h current directory of drive DL into ptr
//   3Ch create, ptr = path, CX = attributes   3Dh open, ptr = path, AL = mode
//   3Eh close BX                              3Fh/40h read/write BX, CX bytes at ptr
//   41h delete, ptr = path                    42h seek BX by CX:DX from AL; DX:AX = position
//   43h attributes of ptr: AL = 0 get into CX, AL = 1 set from CX
//   44h/00h device information of BX into DX (bit 7: a device)
//   4Ch end the program with status AL        56h rename: ptr = const char* [2] {old, new}
//   5Ah create a file with a unique name in the directory at ptr (the name is appended there),
//       CX = attributes
//   68h commit BX
// A failing call returns carry set and the DOS error code in AX; a successful one clears
// carry. Unknown functions fail with error 1. The file functions are also callable
// directly, see files.h; the current directory, path.h; program exit, exit.h.
#include "pc/cpu.h"

constexpr uint8_t kDosCurrentDrive = 2;  // C:

// Closes every file, sets drive C:'s root from QMCFG_DOS_ROOT and the current directory
// from the host working directory, turns Ctrl-Break checking off and points INT 21h at
// int21_handler. False when QMCFG_DOS_ROOT names no directory (the root is then /).
bool dos_install();

void int21_handler(Regs& r);

// The Ctrl-Break checking state of function 33h. The model keeps it for the program to read
// back; no console input runs through DOS here, so nothing else consults it.
bool dos_break_checking();
void dos_set_break_checking(bool on);
