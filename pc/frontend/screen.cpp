#include "pc/frontend/screen.h"

#include "pc/hw/card.h"
#include "pc/hw/hercules.h"
#include "pc/hw/vga.h"

bool screenshowsgraphics() {
  return installed_card() == VideoCard::vga ? vga.display.graphics : hercules_display().graphics;
}

bool ScreenKeeper::refresh() {
  if (captured_ && changes_ == video_changes()) return false;
  changes_ = video_changes();
  captured_ = true;
  capture_screen(latest_);
  if (screenshowsgraphics()) lastgraphics_ = latest_;
  return true;
}

const ScreenPicture& ScreenKeeper::final() {
  refresh();
  if (screenshowsgraphics() || lastgraphics_.rgb.empty()) return latest_;
  return lastgraphics_;
}
