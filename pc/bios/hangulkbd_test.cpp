// The keyboard driver's text-input service: what its listener hears, and the syllable it holds.
#include "pc/bios/hangulkbd.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/bios/keyboard.h"
#include "pc/cpu.h"
#include "pc/machine.h"

namespace {

// Records what the text-input service tells its listener, and checks when a composed syllable is
// visible. The fixture attaches the recorder before each test, ends text input afterwards and
// detaches it, because the service's state outlives the fixture that owns the recorder.
struct Recorder : TextInputListener {
  void textinputchanged(bool on, const TextInputPlace& place) override {
    calls.push_back({on, place});
  }
  std::vector<std::pair<bool, TextInputPlace>> calls;
};

class HangulKeyboardDriver : public testing::Test {
 protected:
  void SetUp() override { hankbd_setlistener(&recorder); }
  void TearDown() override {
    hankbd_endtextinput();
    hankbd_setlistener(nullptr);
  }
  Recorder recorder;
};

TEST_F(HangulKeyboardDriver, TheListenerHearsOnMovesAndOffOnce) {
  const TextInputPlace a{8, 16, 16, 16}, b{24, 16, 16, 16};
  hankbd_textinput(a);
  hankbd_textinput(a);  // nothing new
  hankbd_textinput(b);
  hankbd_endtextinput();
  hankbd_endtextinput();
  // Five calls give three reports: the repeated place and the second end both return early.
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls[0], std::make_pair(true, a));
  EXPECT_EQ(recorder.calls[1], std::make_pair(true, b));
  EXPECT_FALSE(recorder.calls[2].first);
}

TEST_F(HangulKeyboardDriver, ASyllableIsHeldOnlyWhileTextInputIsOnAndShownAfterTheKeys) {
  // The syllable is hidden while keys wait, so the test needs a ring with no leftovers.
  machine_reset();
  hankbd_setcomposition("\x88\x61");
  EXPECT_EQ(hankbd_composition(), "") << "no field waits for text";
  hankbd_textinput({});
  hankbd_setcomposition("\x88\x61");
  EXPECT_EQ(hankbd_composition(), "\x88\x61");
  bios_key_press(0, 0x88);
  EXPECT_EQ(hankbd_composition(), "") << "not ahead of a key still waiting";
  Regs r;
  // AH = 00h removes the waiting key, which uncovers the syllable without setting it again.
  r.ax = 0;
  intcall(0x16, r);
  EXPECT_EQ(hankbd_composition(), "\x88\x61");
  hankbd_endtextinput();
  EXPECT_EQ(hankbd_composition(), "") << "closing the field drops it";
}

}  // namespace
