// The pictures the front ends keep of the screen.
#include "pc/frontend/screen.h"

#include <utility>

#include "pc/hw/card.h"
#include "pc/hw/hercules.h"
#include "pc/hw/vga.h"

bool screenshowsgraphics() {
  return installed_card() == VideoCard::vga ? vga.display.graphics : hercules_display().graphics;
}

bool ScreenKeeper::refresh() {
  if (captured_ && changes_ == video_changes()) return false;
  changes_ = video_changes();
  bool whole = take_video_reshaped() || !captured_;
  captured_ = true;
  const bool graphics = screenshowsgraphics();
  // Leaving graphics: the picture captured last is the one to keep. Kept by a swap rather
  // than a copy at every capture, which the spinner's twenty captures a second would pay for.
  if (latestgraphics_ && !graphics) {
    std::swap(latest_, lastgraphics_);
    whole = true;
  }
  latestgraphics_ = graphics;
  // Only the rows whose video memory changed are read again.
  capture_screen_rows(latest_, memory_, whole, &rows_);
  return true;
}

const ScreenPicture& ScreenKeeper::final() {
  refresh();
  if (screenshowsgraphics() || lastgraphics_.rgb.empty()) return latest_;
  return lastgraphics_;
}
