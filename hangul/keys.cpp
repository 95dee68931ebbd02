// The key readers the program installs for the line editor.
#include "hangul/keys.h"

namespace {

int16_t nokeyboard() {
  return kKeyEsc;
}
int16_t nokeyboardpoll(int16_t) {
  return kKeyEsc;
}

// Without a keyboard every edit is left at once, text unchanged, instead of waiting forever.
constexpr HANKEYS nokeys = {nokeyboard, nokeyboardpoll};
const HANKEYS* installed = &nokeys;

}  // namespace

void hansetkeys(const HANKEYS* keys) {
  installed = keys ? keys : &nokeys;
}

const HANKEYS* hangetkeys() {
  return installed;
}
