// Golden pictures of qmcfg's key screens, made by the real binary headless. A missing golden
// is written into config/testdata and the test fails, so that a person looks at it before it
// is committed; a mismatch leaves NAME-ACTUAL.png in the build directory.
#include <gtest/gtest.h>

#include "config/testing/e2e_support.h"
#include "pc/picture/picture.h"

namespace {

using namespace e2e;

const std::string goldendir = std::string(QM_SOURCE_DIR) + "/config/testdata";

void comparegolden(const std::string& name, const std::string& shot) {
  ScreenPicture actual, golden;
  ASSERT_TRUE(read_png(shot.c_str(), actual)) << shot;
  const std::string goldenpath = goldendir + "/" + name + ".png";
  if (!read_png(goldenpath.c_str(), golden)) {
    std::filesystem::create_directories(goldendir);
    std::filesystem::copy_file(shot, goldenpath);
    FAIL() << "no golden picture yet; wrote " << goldenpath << ": look at it, then commit it";
  }
  std::size_t differ = 0;
  if (actual.width == golden.width && actual.height == golden.height)
    for (std::size_t i = 0; i < actual.rgb.size(); ++i) differ += actual.rgb[i] != golden.rgb[i];
  if (actual.width != golden.width || actual.height != golden.height || differ) {
    const std::string out = std::string(QM_BINARY_DIR) + "/golden/" + name + "-ACTUAL.png";
    std::filesystem::create_directories(std::string(QM_BINARY_DIR) + "/golden");
    std::filesystem::copy_file(shot, out, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << name << ": " << actual.width << "x" << actual.height << " against "
                  << golden.width << "x" << golden.height << ", " << differ
                  << " pixels differ; see " << out;
  }
}

using GoldenScreens = QmcfgTest;

TEST_F(GoldenScreens, MainMenuSectionMenuWithPickerAndHelpDialog) {
  struct Case {
    const char* adapter;
  };
  for (const Case c : {Case{"vga"}, Case{"hercules"}}) {
    const std::string a = c.adapter;
    const Outcome o = run("snap " + root +
                              "/main.png\n"
                              "\"C\" \"U\" \"M\" \"B\" snap " +
                              root +
                              "/picker.png\n"
                              "Esc Esc Esc Esc \"H\" snap " +
                              root + "/help.png\n",
                          {{"QMCFG_ADAPTER", a}});
    EXPECT_EQ(o.status, 3) << o.stderrtext;  // the script runs out in the help dialog
    for (const char* screen : {"main", "picker", "help"})
      comparegolden(std::string("qmcfg_") + screen + "_" + a, root + "/" + screen + ".png");
  }
}

}  // namespace
