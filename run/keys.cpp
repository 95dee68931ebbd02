// Cutting the terminal's bytes into keys: characters, control keys and escape sequences.
#include "run/keys.h"

namespace {

constexpr char ESC = '\x1b';

// The length of the escape sequence at the start of `bytes` (which begins with ESC), 0
// when it is not complete yet. CSI (ESC [) and SS3 (ESC O) sequences as terminals send
// them for the function and cursor keys; ESC and another byte is that key with Alt.
std::size_t escapelength(std::string_view bytes) {
  if (bytes.size() == 1) return 1;
  const unsigned char second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c >= 0x40 && c <= 0x7e) return i + 1;
      if (c < 0x20 || c > 0x7e) return i;  // broken: the part before it
    }
    return 0;
  }
  if (second == 'O') return bytes.size() >= 3 ? 3 : 0;
  if (second == ESC) return 1;
  return 2;
}

std::size_t utf8length(unsigned char lead) {
  if (lead >= 0xf0 && lead < 0xf8) return 4;
  if (lead >= 0xe0) return lead < 0xf0 ? 3 : 1;
  if (lead >= 0xc0) return 2;
  return 1;
}

}  // namespace

KeyCode keycodefor(const std::string& codeset) {
  if (codeset == "UTF-8") return KeyCode::utf8;
  if (codeset.empty()) return KeyCode::single;
  return KeyCode::doublebyte;
}

std::size_t KeySplitter::keylength() const {
  const unsigned char lead = static_cast<unsigned char>(pending_[0]);
  if (lead == ESC) return escapelength(pending_);
  std::size_t length = 1;
  if (code_ == KeyCode::utf8) {
    length = utf8length(lead);
    // A broken sequence is cut where it breaks, so that what follows still arrives.
    for (std::size_t i = 1; i < length && i < pending_.size(); ++i) {
      if ((static_cast<unsigned char>(pending_[i]) & 0xc0) != 0x80) return i;
    }
  } else if (code_ == KeyCode::doublebyte && lead >= 0x81 && lead != 0xff) {
    length = 2;
  }
  return length <= pending_.size() ? length : 0;
}

std::string KeySplitter::next() {
  if (pending_.empty()) return {};
  const std::size_t length = keylength();
  if (length == 0) return {};
  std::string key = pending_.substr(0, length);
  pending_.erase(0, length);
  return key;
}
