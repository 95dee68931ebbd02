// Draws qmcfg's icon: a rounded tile in the colours of the program's screen with one syllable
// of its built-in Korean font, composed by the display library.
#include "tools/icongen/icon.h"

#include <algorithm>

#include "config/fonts/fonts.h"
#include "hangul/font.h"
#include "johab/literal.h"

namespace {

// The 16-colour palette entries the icon uses (blue, sky blue, white, black), as R, G, B.
struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kBlue = {0x00, 0x00, 0xaa}, kSkyBlue = {0x00, 0xaa, 0xaa},
              kWhite = {0xff, 0xff, 0xff}, kBlack = {0x00, 0x00, 0x00};

const HANFONT builtinfont = {korean_font_data + korean_font_initials,
                             korean_font_data + korean_font_medials,
                             korean_font_data + korean_font_finals, 0};

void put(Icon& icon, int x, int y, Rgb c, uint8_t alpha = 0xff) {
  if (x < 0 || y < 0 || x >= icon.size || y >= icon.size) return;
  uint8_t* p = reinterpret_cast<uint8_t*>(&icon.rgba[static_cast<size_t>(y) * icon.size + x]);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = alpha;
}

// Whether (x, y) lies inside the square [0, size) with corners rounded by `radius`.
bool intile(int x, int y, int size, int radius) {
  const int cx = std::clamp(x, radius, size - 1 - radius);
  const int cy = std::clamp(y, radius, size - 1 - radius);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

Icon drawicon(int size) {
  Icon icon;
  icon.size = size;
  icon.rgba.assign(static_cast<size_t>(size) * size, 0);
  // Small sizes give the whole square to the glyph; larger ones a margin and a title bar.
  const bool small = size < 32;
  const int radius = small ? size / 8 : size / 10;
  const int bar = small ? 0 : size / 8;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (intile(x, y, size, radius)) put(icon, x, y, y < bar ? kSkyBlue : kBlue);

  hansetfont(&builtinfont);
  constexpr const auto& syllable = "설"_johab;
  uint8_t glyph[32];
  hancomposeglyph(static_cast<uint8_t>(syllable.c_str()[0]),
                  static_cast<uint8_t>(syllable.c_str()[1]), glyph);
  const int scale = std::max(1, (size * 6 / 10 + 8) / 16);
  const int side = 16 * scale;
  const int left = (size - side) / 2;
  const int top = bar + (size - bar - side) / 2;
  const int shadow = small ? 0 : scale;  // the pop-ups' shadow, down and to the right
  for (int pass = shadow ? 0 : 1; pass < 2; ++pass)
    for (int row = 0; row < 16; ++row)
      for (int col = 0; col < 16; ++col) {
        const uint8_t bits = glyph[row * 2 + col / 8];
        if (!(bits >> (7 - col % 8) & 1)) continue;
        const int offset = pass == 0 ? shadow : 0;
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            put(icon, left + col * scale + dx + offset, top + row * scale + dy + offset,
                pass == 0 ? kBlack : kWhite);
      }
  return icon;
}
