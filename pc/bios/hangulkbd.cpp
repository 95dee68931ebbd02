// The resident Hangul keyboard driver's text-input state and its one listener.
#include "pc/bios/hangulkbd.h"

namespace {

bool texton = false;
TextInputPlace cursorplace;
std::string composing;
uint32_t changes = 0;
TextInputListener* listener = nullptr;

}  // namespace

void hankbd_textinput(const TextInputPlace& place) {
  if (texton && place == cursorplace) return;
  texton = true;
  cursorplace = place;
  if (listener) listener->textinputchanged(true, place);
}

void hankbd_endtextinput() {
  if (!texton) return;
  texton = false;
  hankbd_setcomposition({});
  if (listener) listener->textinputchanged(false, cursorplace);
}

bool hankbd_textinputon() {
  return texton;
}

const std::string& hankbd_composition() {
  return composing;
}

uint32_t hankbd_compositionchanges() {
  return changes;
}

void hankbd_setcomposition(std::string_view johab) {
  // A syllable that arrives after the field closed has nowhere to be shown.
  if (johab == composing || (!texton && !johab.empty())) return;
  composing.assign(johab);
  ++changes;
}

void hankbd_setlistener(TextInputListener* l) {
  listener = l;
}
