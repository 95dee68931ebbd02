#pragma once
// Where the line editor takes its keys from. The library has no keyboard layer of its own: the
// program installs its two key readers with hansetkeys before it edits a field, so nothing in
// the library reaches up into the program.
//
// Key codes are 16-bit signed: a key with a non-zero ASCII byte gives that byte sign-extended
// (bytes 128-255 give negative codes), a key with ASCII byte 0 gives 256 + its scan code.
#include <cstdint>

constexpr int16_t kKeyBackspace = 8;
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyCtrlY = 25;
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

struct HANKEYS {
  int16_t (*readkey)();             // the next key, waiting for it
  int16_t (*getkey)(int16_t mode);  // mode 0 waits; other modes poll, kNoKey for none
};

// The program's readers; the pointer is kept, not the record. Until one is installed the
// editor gets Esc for every key.
void hansetkeys(const HANKEYS* keys);
const HANKEYS* hangetkeys();
