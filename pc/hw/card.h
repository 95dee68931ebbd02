#pragma once
// Which video card the modelled PC has, and a counter that front ends watch to present the
// screen only when something on it may have changed.
#include <cstdint>

// The one display adapter in the machine. A VGA answers at ports 3C0h-3CFh and 3DAh and
// decodes its planar window at A000h; a Hercules card answers at 3B0h-3BFh and holds its
// 64 KB page at B000h. The ports and memory of the card that is not installed read FFh and
// ignore writes.
enum class VideoCard : uint8_t { vga, hercules };

namespace card {
extern VideoCard installed;
extern uint32_t changes;
extern bool changed;   // set by every write, folded into `changes` when someone looks
extern bool reshaped;  // a register that shapes the whole picture was written
}  // namespace card

inline VideoCard installed_card() {
  return card::installed;
}

// Selects the card without touching its state; video_reset() (pc/bios/video.h) is the
// power-on that also resets the card and sets the BIOS's start-up mode.
void install_card(VideoCard c);

// Counts writes to video memory and to the registers that shape the picture (palette, DAC,
// modes, Hercules CRTC). Compare two readings: equal means nothing was written in between.
// A write only sets a flag (a plain store, so the glyph loops carry no counter from write to
// write); the reading turns the flag into a step of the counter.
inline uint32_t video_changes() {
  if (card::changed) {
    ++card::changes;
    card::changed = false;
  }
  return card::changes;
}
// A write of a register that shapes the picture (palette, DAC, mode, CRTC).
inline void note_video_change() {
  card::changed = true;
  card::reshaped = true;
}
// A write of video memory: only the rows that show it can have changed.
inline void note_video_write() {
  card::changed = true;
}
// Whether a register that shapes the picture was written since the last call.
inline bool take_video_reshaped() {
  const bool r = card::reshaped;
  card::reshaped = false;
  return r;
}
