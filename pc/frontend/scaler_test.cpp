// The scaler: whole factors, even weights and partial draws.
#include "pc/frontend/scaler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

ScreenPicture randompicture(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  ScreenPicture p;
  p.width = w;
  p.height = h;
  for (int i = 0; i < w * h; ++i) p.rgb.push_back(random() & 0xffffff);
  return p;
}

std::vector<uint32_t> drawn(PictureScaler& s, const ScreenPicture& p, int w, int h) {
  std::vector<uint32_t> out(static_cast<std::size_t>(w) * h, 0xdeadbe);
  s.draw(p, {0, 0, w, h}, out.data(), w);
  return out;
}

TEST(PictureScaler, WholeFactorsRepeatEachPixel) {
  const ScreenPicture p = randompicture(16, 12, 1);
  for (int scale = 1; scale <= 3; ++scale) {
    PictureScaler s;
    const int w = 16 * scale, h = 12 * scale;
    s.setup(16, 12, w, h);
    const std::vector<uint32_t> out = drawn(s, p, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(out[static_cast<std::size_t>(y) * w + x], p.at(x / scale, y / scale))
            << "scale " << scale << " at " << x << "," << y;
  }
}

// The Hercules page's 400 rows shown on 480, 960 or 1440, and a window narrower than the
// picture: every target pixel takes all of its weight from the pixels under it, every picture
// pixel gives the same total weight (so a stroke one row thick comes out equally heavy
// wherever it lies), and an enlarged pixel reaches no more than two target pixels partly.
TEST(PictureScaler, EveryPicturePixelKeepsTheSameWeight) {
  struct Case {
    int source, target;
  };
  const Case cases[] = {{400, 480}, {400, 960}, {400, 1440}, {720, 640}, {640, 300}};
  for (const Case& c : cases) {
    const AxisMap m = mapaxis(c.source, c.target);
    ASSERT_EQ(m.length(), c.target);
    std::vector<int> given(static_cast<std::size_t>(c.source), 0), partly(given);
    for (int t = 0; t < c.target; ++t) {
      int sum = 0;
      for (int k = m.begin[t]; k < m.begin[t + 1]; ++k) {
        sum += m.taps[k].weight;
        given[m.taps[k].source] += m.taps[k].weight;
        if (m.taps[k].weight < kScaleWeightOne) ++partly[m.taps[k].source];
      }
      EXPECT_EQ(sum, kScaleWeightOne) << c.source << " to " << c.target << ", pixel " << t;
    }
    const double fair = double(kScaleWeightOne) * c.target / c.source;
    for (int i = 0; i < c.source; ++i) {
      EXPECT_LE(std::abs(given[i] - fair), 2.0) << c.source << " to " << c.target << ", " << i;
      if (c.target > c.source) {
        EXPECT_LE(partly[i], 2) << c.source << " to " << c.target;
      }
    }
  }
}

TEST(PictureScaler, APartialDrawMatchesAWholeOne) {
  struct Case {
    int w, h, tw, th;
  };
  const Case cases[] = {{64, 40, 64, 48}, {64, 48, 128, 96}, {72, 35, 64, 48}};
  for (const Case& c : cases) {
    ScreenPicture p = randompicture(c.w, c.h, 2);
    PictureScaler s;
    s.setup(c.w, c.h, c.tw, c.th);
    std::vector<uint32_t> partial = drawn(s, p, c.tw, c.th);
    // A cell changes, as when the colour picker's spinner turns.
    const PixelRect changed{8, 16, 8, 16};
    for (int y = changed.y; y < changed.y + changed.h; ++y)
      for (int x = changed.x; x < changed.x + changed.w; ++x) p.rgb[y * c.w + x] ^= 0xffffff;
    const PixelRect part = s.affected(changed);
    EXPECT_LT(part.w * part.h, c.tw * c.th / 4) << "only the neighbourhood is redrawn";
    s.draw(p, part, partial.data(), c.tw);
    EXPECT_EQ(partial, drawn(s, p, c.tw, c.th)) << c.w << "x" << c.h << " to " << c.tw;
  }
}

}  // namespace
