// The line editor on the program's own keyboard layer, as the help dialog installs it.
#include <gtest/gtest.h>

#include <cstring>

#include "config/testing/screentest.h"
#include "hangul/editline.h"
#include "johab/literal.h"

namespace {

class EditorKeys : public ScreenTest {
 protected:
  void TearDown() override {
    unhookbreak();
    breakflag = 0;
    ScreenTest::TearDown();
  }
};

TEST_F(EditorKeys, CtrlBreakWhileEditingIsAbsorbed) {
  hookbreak();
  type("ab");
  int stage = 0;
  whilewaiting = [&] {
    if (stage == 0 && std::strcmp(editbuffer, "ab") == 0 && bios_keys_waiting() == 0) {
      bios_ctrl_break();
      stage = 1;
    } else if (stage == 1 && bios_keys_waiting() == 0 && breakflag == 0) {
      type("c\r");  // only once the key layer has thrown the Ctrl-Break word away
      stage = 2;
    }
  };
  edithelpdir();
  EXPECT_EQ(stage, 2);
  EXPECT_STREQ(configdata.helpdir, "abc");
  EXPECT_EQ(breakflag, 0);
}

TEST_F(EditorKeys, AKoreanCurrentDirectoryIsOfferedInJohab) {
  std::filesystem::create_directories(host("게임/도움말"));
  ASSERT_EQ(dos_chdir("\\게임\\도움말"_johab.c_str()), 0);
  type({kKeyEnter});
  edithelpdir();
  EXPECT_STREQ(configdata.helpdir, "C:\\게임\\도움말"_johab.c_str());
}

}  // namespace
