// The icon shows the syllable as the program's own text engine draws it, at every size, and
// keeps its tile within the square.
#include "tools/icongen/icon.h"

#include <gtest/gtest.h>

#include "johab/literal.h"
#include "tools/hanline/hanline.h"

namespace {

bool white(const Icon& icon, int x, int y) {
  const auto* p =
      reinterpret_cast<const uint8_t*>(&icon.rgba[static_cast<size_t>(y) * icon.size + x]);
  return p[0] == 0xff && p[1] == 0xff && p[2] == 0xff && p[3] == 0xff;
}

TEST(Icon, ShowsTheSyllableAsTheProgramDrawsItAtEverySize) {
  // 설 in white on blue at cell (1, 1): pixels 8-23 across, 16-31 down.
  HanLineOptions o;
  o.fg = 15;
  o.bg = 1;
  const ScreenPicture line = hanline_render("설"_johab.c_str(), o);
  int lit = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) lit += line.at(8 + x, 16 + y) == 0xffffff;
  ASSERT_GT(lit, 20);
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const Icon icon = drawicon(size);
    ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size) * size);
    // The glyph's square: find its first white pixel's row and column, then its scale.
    int top = size, left = size, bottom = -1, right = -1;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (white(icon, x, y)) {
          top = std::min(top, y), left = std::min(left, x);
          bottom = std::max(bottom, y), right = std::max(right, x);
        }
    ASSERT_GE(bottom, 0) << size;
    int gtop = 16, gleft = 16, gbottom = -1, gright = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (line.at(8 + x, 16 + y) == 0xffffff) {
          gtop = std::min(gtop, y), gleft = std::min(gleft, x);
          gbottom = std::max(gbottom, y), gright = std::max(gright, x);
        }
    const int scale = (right - left + 1) / (gright - gleft + 1);
    ASSERT_GE(scale, 1) << size;
    EXPECT_EQ((bottom - top + 1), (gbottom - gtop + 1) * scale) << size;
    const int x0 = left - gleft * scale, y0 = top - gtop * scale;
    for (int y = 0; y < 16 * scale; ++y)
      for (int x = 0; x < 16 * scale; ++x) {
        const bool want = line.at(8 + x / scale, 16 + y / scale) == 0xffffff;
        ASSERT_EQ(white(icon, x0 + x, y0 + y), want) << size << " at " << x << "," << y;
      }
    // The corners are clear, as a rounded tile leaves them.
    EXPECT_EQ(icon.rgba[0], 0u) << size;
    EXPECT_EQ(icon.rgba.back(), 0u) << size;
  }
}

}  // namespace
