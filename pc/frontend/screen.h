#pragma once
// What the front ends remember of the screen: the latest picture, and the last one that
// showed graphics, so that the final snapshot of a program that returned to text mode before
// it ended still shows its last screen rather than a blank text page.
#include <vector>

#include "pc/hw/card.h"
#include "pc/picture/picture.h"

// The installed card is in a graphics mode.
bool screenshowsgraphics();

class ScreenKeeper {
 public:
  // Captures the screen when it may have changed since the last capture. True when it did.
  bool refresh();
  const ScreenPicture& latest() const { return latest_; }
  // The rows of latest() that the last capture read again (that may have changed).
  const std::vector<uint8_t>& changedrows() const { return rows_; }
  // The screen now if it shows graphics, else the last graphics picture captured (or the
  // text-mode picture when there never was one).
  const ScreenPicture& final();

 private:
  ScreenPicture latest_;
  ScreenPicture lastgraphics_;
  ScreenMemory memory_;  // what latest_ was read from
  std::vector<uint8_t> rows_;
  bool captured_ = false;
  bool latestgraphics_ = false;  // latest_ was captured in a graphics mode
  uint32_t changes_ = 0;
};
