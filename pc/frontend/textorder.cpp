// The order in which the input method's text and the keys that made it reach the keyboard.
#include "pc/frontend/textorder.h"

void committedkeys(std::string_view utf8, std::vector<PcKey>* keys) {
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<uint8_t>(utf8[i + n]) & 0xc0) == 0x80) ++n;
    typedkeys(utf8.substr(i, n), keys);
    i += n;
  }
}

std::vector<ImeAction> TextInputOrder::order(const std::vector<ImeEvent>& look) {
  std::vector<ImeAction> out;
  std::vector<PcKey> held;
  for (const ImeEvent& e : look) {
    switch (e.kind) {
      case ImeEvent::editing: {
        std::vector<PcKey> bytes;
        committedkeys(e.utf8, &bytes);
        ImeAction a{ImeAction::composition, {}, {}};
        for (const PcKey& k : bytes) a.johab += static_cast<char>(k.ascii);
        composing_ = !e.utf8.empty();
        out.push_back(std::move(a));
        break;
      }
      case ImeEvent::text: {
        std::vector<PcKey> keys;
        committedkeys(e.utf8, &keys);
        for (const PcKey& k : keys) out.push_back({ImeAction::typed, k, {}});
        break;
      }
      case ImeEvent::rawkey:
        if (e.key == pckey::backspace && composing_) break;  // a jamo taken back
        held.push_back(e.key);
        break;
    }
  }
  for (const PcKey& k : held) out.push_back({ImeAction::typed, k, {}});
  return out;
}
