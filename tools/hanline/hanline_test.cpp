// A sample line drawn on each card.
#include "tools/hanline/hanline.h"

#include <gtest/gtest.h>

#include <string>

#include "johab/literal.h"

namespace {

// Compares with the reference picture; a missing reference is written (and the test fails
// so that someone looks at it), a different picture is written beside it as NAME-ACTUAL.png.
void expectgolden(const ScreenPicture& actual, const std::string& name) {
  const std::string dir = QM_SOURCE_DIR "/hangul/testdata/";
  ScreenPicture expected;
  if (!read_png((dir + name + ".png").c_str(), expected)) {
    write_png((dir + name + ".png").c_str(), actual);
    FAIL() << "no reference picture; wrote " << dir << name << ".png";
  }
  const bool same = expected.width == actual.width && expected.height == actual.height &&
                    expected.rgb == actual.rgb;
  if (!same) write_png((dir + name + "-ACTUAL.png").c_str(), actual);
  EXPECT_TRUE(same) << "picture differs from " << name << ".png; see " << name << "-ACTUAL.png";
}

constexpr auto& sample = "QMCFG 색상 설정: 한글 뷁 쿠 각 가나다 Hangul 0123 ~!@#"_johab;

TEST(HanLine, SampleLineOnEgaVga) {
  HanLineOptions o;
  o.card = VideoCard::vga;
  expectgolden(hanline_render(sample.c_str(), o), "hanline_vga");
}

TEST(HanLine, SampleLineOnHercules) {
  HanLineOptions o;
  o.card = VideoCard::hercules;
  o.fg = 1;
  expectgolden(hanline_render(sample.c_str(), o), "hanline_hercules");
}

}  // namespace
