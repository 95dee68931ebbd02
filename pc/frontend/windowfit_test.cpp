// The first window's scale and the picture's place in a window of any size.
#include "pc/frontend/windowfit.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(WindowFit, TheLargestWholeScaleThatFitsUpToTheOneWanted) {
  struct Case {
    int wanted, width, height, scale;
  };
  // The limits are inclusive: 5120x3840 takes scale 8 exactly. One side is enough to refuse:
  // 1300x950 holds 1280 across but not 960 down, and 600x400 still gives 1.
  const Case cases[] = {
      {2, 1920, 1080, 2}, {3, 1920, 1080, 2}, {8, 5120, 3840, 8}, {2, 1300, 950, 1},
      {2, 1279, 2000, 1}, {2, 600, 400, 1},   {1, 5120, 3840, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fittingscale(c.wanted, c.width, c.height), c.scale)
        << c.wanted << " in " << c.width << "x" << c.height;
}

TEST(WindowFit, ThePictureIsTheLargestCentredFourByThree) {
  struct Case {
    int w, h;
    PixelRect area;
  };
  // Integer division rounds down at each step: 1100x700 gives width 700 * 4 / 3 = 933, height 933
  // * 3 / 4 = 699, and x = 167 / 2 = 83.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},       {1000, 750, {0, 0, 1000, 750}},
      {1920, 1080, {240, 0, 1440, 1080}}, {1100, 700, {83, 0, 933, 699}},
      {900, 900, {0, 112, 900, 675}},     {300, 200, {17, 0, 266, 199}},
  };
  for (const Case& c : cases) {
    const PixelRect r = picturearea(c.w, c.h);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}),
              (std::array{c.area.x, c.area.y, c.area.w, c.area.h}))
        << c.w << "x" << c.h;
  }
}

}  // namespace
