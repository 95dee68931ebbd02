#pragma once
// A Korean font whose every glyph slot says which component, bank and index it is, so that a
// test can read back from a composed glyph which slots were ORed into it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "hangul/font.h"
#include "hangul/johab.h"

namespace synthetic {

enum Component { INITIAL = 0, MEDIAL = 1, FINAL = 2 };

// Slot (component, bank, index) holds FFh, bank, index in bytes 3 * component .. + 2 and
// zeros elsewhere; slot 0 of every bank, which is never read, is filled with 5Ah.
struct Font {
  std::vector<uint8_t> initials, medials, finals;
  HANFONT descriptor;

  explicit Font(int16_t kind) {
    const HanBankCounts banks = hanbankcounts[kind];
    fill(initials, INITIAL, banks.initial, initialslots);
    fill(medials, MEDIAL, banks.medial, medialslots);
    fill(finals, FINAL, banks.final, finalslots);
    descriptor = {initials.data(), medials.data(), finals.data(), kind};
  }

  static void fill(std::vector<uint8_t>& area, Component c, int banks, int slots) {
    area.assign(static_cast<size_t>(banks * slots * glyphbytes), 0);
    for (int b = 0; b < banks; ++b) {
      for (int n = 0; n < slots; ++n) {
        uint8_t* g = &area[static_cast<size_t>((b * slots + n) * glyphbytes)];
        if (n == 0) {
          std::memset(g, 0x5a, glyphbytes);
          continue;
        }
        g[3 * c] = 0xff;
        g[3 * c + 1] = static_cast<uint8_t>(b);
        g[3 * c + 2] = static_cast<uint8_t>(n);
      }
    }
  }
};

// What a composed glyph shows of one component.
struct Slot {
  bool present;
  int bank, index;
  bool operator==(const Slot&) const = default;
};

inline Slot readslot(const uint8_t* glyph, Component c) {
  if (glyph[3 * c] != 0xff) return {false, 0, 0};
  return {true, glyph[3 * c + 1], glyph[3 * c + 2]};
}

// True when nothing but the component markers is set (no slot 0 and no stray bytes read).
inline bool onlymarkers(const uint8_t* glyph) {
  for (int i = 9; i < glyphbytes; ++i)
    if (glyph[i] != 0) return false;
  for (int c = 0; c < 3; ++c)
    if (glyph[3 * c] != 0 && glyph[3 * c] != 0xff) return false;
  return true;
}

}  // namespace synthetic
