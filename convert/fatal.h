#pragma once
// The ways the program ends early. Every one of them first discards an unfinished
// OutFile, so that a failed run leaves the previous OutFile as it was.

#include <cstddef>

inline constexpr int FAIL_STATUS = 255;
inline constexpr int MEMORY_STATUS = 1;

// Prints the message as it stands (no newline added) and exits with status 255.
[[noreturn]] void fail(const char* message);

// Exits with status 255 after "Conversion error! - error code %d (%x)\n\n", with `where`
// (": FILE, line L, column C: what") before the two newlines.
[[noreturn]] void converror(int code, const char* where = "");

// Prints the message and exits with status 1, the status of every failure for memory.
[[noreturn]] void outofmemory(const char* message);

// What the C++ library's allocations do when memory is short: "Not enough memory to run...",
// status 1.
void installmemoryhandler();

// A zero-filled block; when memory is short the program ends with status 1.
void* allocate(std::size_t size);

// The same for a block that is always written before it is read, and so is not zeroed.
void* allocateunzeroed(std::size_t size);
