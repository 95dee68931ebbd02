// The installed video card and the change counter of its screen.
#include "pc/hw/card.h"

#include "pc/hw/hercules.h"
#include "pc/hw/vga.h"

namespace card {
VideoCard installed = VideoCard::vga;
uint32_t changes = 0;
bool changed = false;
bool reshaped = true;
}  // namespace card

void install_card(VideoCard c) {
  card::installed = c;
  vga_gc_update(6);
  hercules_update_window();
  note_video_change();
}
