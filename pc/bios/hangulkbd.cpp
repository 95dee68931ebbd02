// The resident Hangul keyboard driver's text-input state and its one listener.
#include "pc/bios/hangulkbd.h"

#include "pc/bios/keyboard.h"

namespace {

bool texton = false;
TextInputPlace cursorplace;
std::string composing;
const std::string nothing;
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

const TextInputPlace& hankbd_textinputplace() {
  return cursorplace;
}

const std::string& hankbd_composition() {
  return bios_keys_waiting() ? nothing : composing;
}

void hankbd_setcomposition(std::string_view johab) {
  // A syllable that arrives after the field closed has nowhere to be shown.
  if (johab == composing || (!texton && !johab.empty())) return;
  composing.assign(johab);
}

void hankbd_setlistener(TextInputListener* l) {
  listener = l;
}
