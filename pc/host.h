#pragma once
// Host services behind small interfaces, so that tests can make time pass and feed keys
// without a window, and front ends can present frames while the program waits.
#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since an arbitrary, fixed start; never goes backwards.
  virtual uint64_t now_us() = 0;
  virtual void sleep_us(uint64_t us) = 0;
};

// The front end: delivers host input (keys, Ctrl-Break, window closing) into the modelled
// PC and shows the screen.
class HostEvents {
 public:
  virtual ~HostEvents() = default;
  // Moves pending host input into the BIOS keyboard; when nothing is pending, waits up to
  // timeout_ms for a host event first (kNoDeadline: until one comes). Presents the screen
  // when it changed.
  virtual void pump(int timeout_ms) = 0;
};

// A pump timeout for a program that waits for nothing but the host: a key, or the window
// being closed.
constexpr int kNoDeadline = -1;

// The installed clock (a monotonic host clock until set_machine_clock replaces it).
Clock& machine_clock();
void set_machine_clock(Clock* c);  // nullptr restores the host clock

// The installed front end, or nullptr (tests that fill the keyboard buffer themselves).
HostEvents* host();
void set_host(HostEvents* h);
