#pragma once
// The BIOS keyboard: the type-ahead ring in the BIOS data area and INT 16h.
//
// The ring sits where a PC keeps it: the head word at 0040:001A is the offset of the next
// key to take, the tail word at 0040:001C the offset where the next key goes, and the 16
// key words live at 0040:001E..003D. The words at 0040:0080 and 0040:0082 hold the ring's
// start and end offsets. The ring is full when advancing the tail would land on the head,
// so it holds at most 15 keys. Each key word is scan code * 256 + ASCII byte.
//
// INT 16h, as modelled:
//   AH = 00h  wait for a key and remove it: AX = the key word.
//   AH = 01h  look at the next key without removing it. A real BIOS answers in ZF; here
//             Regs::carry stands in for ZF. No key: carry set, AX = 0. Key waiting: carry
//             clear, AX = its key word (0000h for the word stored by Ctrl-Break).
// Other functions leave the registers alone.
//
// Neither function spins. When the ring is empty they wait for the host: the installed front
// end's pump(), for as long as pc/bios/idle.h works out (function 00h: until a key comes),
// or without a front end a short sleep on the machine clock (a fake clock in tests just
// advances).
#include <cstdint>

#include "pc/cpu.h"

constexpr uint16_t kKbdHeadOff = 0x1a;
constexpr uint16_t kKbdTailOff = 0x1c;
constexpr uint16_t kKbdBufferOff = 0x1e;     // first word of the standard ring
constexpr uint16_t kKbdBufferEndOff = 0x3e;  // one past its last word
constexpr uint16_t kKbdStartPtrOff = 0x80;   // word: ring start offset
constexpr uint16_t kKbdEndPtrOff = 0x82;     // word: ring end offset
constexpr uint16_t kBiosBreakOff = 0x71;     // byte: bit 7 set once Ctrl-Break was pressed

// How long an empty poll without a front end sleeps on the machine clock.
constexpr uint64_t kKbdIdleSleepUs = 1000;

// Empties the ring, sets its start/end words, clears the Ctrl-Break bit and points INT 16h
// at int16_handler.
void keyboard_install();

// Front-end side: enters one key word into the ring. Returns false when the ring is full;
// the key is then lost, as on a PC (which would beep).
bool bios_key_press(uint8_t scan, uint8_t ascii);

// Front-end side: Ctrl-Break as a BIOS handles it. Empties the ring, sets bit 7 of
// 0040:0071, calls the INT 1Bh vector, then stores the all-zero key word.
void bios_ctrl_break();

// Number of key words waiting in the ring (for front ends and tests).
int bios_keys_waiting();

// The INT 16h service.
void int16_handler(Regs& r);

// One idle wait of an empty ring: pumps the front end for up to timeout_ms (kNoDeadline: until
// a host event), or sleeps on the machine clock without one.
void bios_idle_wait(int timeout_ms);
