// The drawing state: colours, write modes and their limits.
#include "hangul/drawstate.h"

#include <gtest/gtest.h>

namespace {

// Checks the setters through both the getters and the globals behind them. Those globals outlive a
// test, so the fixture puts the initial values back after each one; the start-up test then passes
// in any order.
class DrawState : public ::testing::Test {
 protected:
  void TearDown() override {
    hansetcolor(15);
    hansetbkcolor(0);
    hansetcursorcolor(15);
    hansetwritemode(0);
  }
};

TEST_F(DrawState, StartsWithWhiteOnBlackAndReplace) {
  EXPECT_EQ(hangetcolor(), 15);
  EXPECT_EQ(hangetbkcolor(), 0);
  EXPECT_EQ(hangetcursorcolor(), 15);
  EXPECT_EQ(hangetwritemode(), 0);
}

TEST_F(DrawState, SettersAndGettersAreSeparate) {
  hansetcolor(3);
  hansetbkcolor(9);
  // No range check on colours: a negative one comes back unchanged.
  hansetcursorcolor(-2);
  EXPECT_EQ(hangetcolor(), 3);
  EXPECT_EQ(hangetbkcolor(), 9);
  EXPECT_EQ(hangetcursorcolor(), -2);
  EXPECT_EQ(fgcolor, 3);
  EXPECT_EQ(bkcolor, 9);
  EXPECT_EQ(cursorcolor, -2);
}

TEST_F(DrawState, WriteModeSurvivesASaveAndRestore) {
  struct Case {
    int16_t mode;
    uint8_t function;
  } cases[] = {{-1, 0}, {0, 32}, {1, 24}, {2, 16}, {3, 8}, {4, 0}};
  for (const Case& c : cases) {
    hansetwritemode(c.mode);
    EXPECT_EQ(hangetwritemode(), c.mode);
    EXPECT_EQ(hanfunctionvalue(c.mode), c.function);
    const int16_t saved = hangetwritemode();
    // Switches to a different mode, so the restore has something to undo.
    hansetwritemode(c.mode == 2 ? 3 : 2);
    hansetwritemode(saved);
    EXPECT_EQ(writemode, c.mode);
  }
}

TEST_F(DrawState, WriteModesOutsideTheRangeAreIgnored) {
  hansetwritemode(3);
  // 32 is mode 0's function value, not a mode.
  for (int16_t bad : {-2, 5, 32, -32768}) {
    hansetwritemode(bad);
    EXPECT_EQ(hangetwritemode(), 3) << bad;
  }
}

}  // namespace
