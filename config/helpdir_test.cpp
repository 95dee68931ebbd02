// The help-directory dialog: what the field offers and what it stores.
#include "config/helpdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "config/testing/e2e_support.h"
#include "config/testing/screentest.h"
#include "johab/literal.h"

namespace {

// Runs edithelpdir on scripted keys and compares the stored directory, and once the screen, with
// what is expected. Keys are queued before the call, or typed from the whilewaiting hook when a
// test must look at the open dialog first; either way an Enter or Esc has to come, since that ends
// the edit.
constexpr int16_t ctrly = 25;

class HelpDir : public ScreenTest {};

TEST_F(HelpDir, EditsTheDirectoryInMemory) {
  std::filesystem::create_directories(host("QM"));
  // Holds for all the cases below, so those with an empty before are offered C:\QM.
  ASSERT_EQ(dos_chdir("\\QM"), 0);
  struct Case {
    const char* what;
    const char* before;
    std::string keys;
    const char* after;
  } cases[] = {
      {"first use starts with the current directory", "", "\r", "C:\\QM"},
      {"typing replaces the offered text", "C:\\OLD", "D:\\HELP\r", "D:\\HELP"},
      {"Esc keeps the old text", "C:\\OLD", "xyz\x1b", "C:\\OLD"},
      {"Esc on first use keeps the current directory", "", "xyz\x1b", "C:\\QM"},
      {"editing after a movement key", "C:\\OLD", "\x08\x08X\r", "C:\\OX"},
      {"an emptied field stays empty", "C:\\OLD", "\x19\r", ""},
  };
  for (const Case& c : cases) {
    // Clears what the previous case stored, since the dialog edits configdata in place.
    configdata = {};
    std::strcpy(configdata.helpdir, c.before);
    type(c.keys);
    edithelpdir();
    EXPECT_STREQ(configdata.helpdir, c.after) << c.what;
  }
}

TEST_F(HelpDir, KoreanTypedAsTwoBytesIsStored) {
  type("C:\\"_johab.c_str());
  // Three syllables of two bytes each, so the editor gets six key codes and must store the pairs
  // unchanged.
  type(std::string("도움말"_johab.c_str()));
  type({kKeyEnter});
  edithelpdir();
  EXPECT_STREQ(configdata.helpdir, "C:\\도움말"_johab.c_str());
}

// A storm of random keys in the field, each edit saved: every save is valid Johab, and every Korean
// character in it is one that was typed (none made of the halves of two). The seed is fixed, so
// that the storm is the same on every run.
TEST_F(HelpDir, EverySaveOfARandomKeyStormIsValidJohabOfTheCharactersTyped) {
  // Syllables whose second byte is an ASCII letter (도 95h 61h) or above 80h, so that half of one
  // beside a byte would make another character.
  const std::vector<std::string> syllables = {"도"_johab.c_str(), "움"_johab.c_str(),
                                              "말"_johab.c_str(), "가"_johab.c_str(),
                                              "한"_johab.c_str(), "뷁"_johab.c_str()};
  std::set<std::string> typedcharacters;
  for (const std::string& j : syllables) {
    std::string u;
    ASSERT_TRUE(e2e::utf8of(j, &u));
    typedcharacters.insert(u);
  }
  const std::vector<int16_t> editing = {kKeyLeft,      kKeyRight,  kKeyHome,   kKeyEnd,
                                        kKeyBackspace, kKeyDelete, kKeyInsert, ctrly};
  const std::string ascii = "abcXYZ019:\\. ";
  std::mt19937 random(20270104);
  int keys = 0, saves = 0;
  while (keys < 4000) {
    const int count = std::uniform_int_distribution<int>(1, 60)(random);
    for (int i = 0; i < count; ++i, ++keys) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      if (kind < 3) {
        type(syllables[random() % syllables.size()]);
      } else if (kind < 6) {
        type({static_cast<int16_t>(ascii[random() % ascii.size()])});
      } else if (kind == 6 && random() % 4 == 0) {
        // A first byte alone, as a key script can send it, then a key that types nothing.
        type({static_cast<int16_t>(static_cast<int8_t>(syllables[random() % syllables.size()][0])),
              editing[random() % editing.size()]});
      } else {
        type({editing[random() % editing.size()]});
      }
    }
    type({random() % 8 ? kKeyEnter : kKeyEsc});
    edithelpdir();
    ASSERT_TRUE(writeconfig());
    ++saves;
    const std::string field = contents("qm.cfg").substr(configheaderbytes, helpdirbytes);
    const std::string dir = field.substr(0, field.find('\0'));
    std::string utf8;
    ASSERT_TRUE(e2e::utf8of(dir, &utf8)) << "save " << saves << " is no valid Johab";
    for (std::size_t i = 0; i < dir.size(); ++i) {
      if (static_cast<uint8_t>(dir[i]) < 0x80) continue;
      std::string u;
      ASSERT_TRUE(e2e::utf8of(dir.substr(i, 2), &u));
      EXPECT_TRUE(typedcharacters.count(u)) << "save " << saves << " holds " << u;
      ++i;
    }
  }
}

TEST_F(HelpDir, TooLongCurrentDirectoryStartsTheFieldEmpty) {
  const std::string deep = std::string(40, 'a') + "/" + std::string(40, 'b');
  std::filesystem::create_directories(host(deep));
  ASSERT_EQ(dos_chdir(deep.c_str()), 0);
  bool checked = false;
  whilewaiting = [&] {
    if (checked) return;
    // Set before typing, so the hook checks the untouched field and sends its Enter just once.
    checked = true;
    EXPECT_EQ(configdata.helpdir[0], '\0');
    type({kKeyEnter});
  };
  edithelpdir();
  EXPECT_TRUE(checked);
  EXPECT_STREQ(configdata.helpdir, "");
}

TEST_F(HelpDir, LongOfferedTextIsKeptWholeWithinTheField) {
  const std::string dir = "C:\\" + std::string(76, 'L');  // 79 characters
  std::strcpy(configdata.helpdir, dir.c_str());
  // A marker in another member of configdata, to show whether an edit of the full-length text
  // writes outside helpdir.
  configdata.mainmenu[0] = 0x5a;
  type({kKeyEnter});
  edithelpdir();
  EXPECT_EQ(std::string(configdata.helpdir), dir);
  // Typing inside a text longer than the field replaces bytes and never lengthens it.
  type({kKeyEnd, 'y', 'z', kKeyEnter});
  edithelpdir();
  EXPECT_EQ(std::strlen(configdata.helpdir), dir.size());
  // The 40 characters are the width of the field; typing at the end must leave the start of the
  // text alone.
  EXPECT_EQ(std::string(configdata.helpdir).substr(0, 40), dir.substr(0, 40));
  EXPECT_EQ(configdata.mainmenu[0], 0x5a);
}

TEST_F(HelpDir, DialogShowsPromptAndFieldAndLeavesNoTrace) {
  paintscreen();
  const std::vector<uint32_t> before = videomemory();
  std::strcpy(configdata.helpdir, "C:\\HELP");
  bool checked = false;
  whilewaiting = [&] {
    if (checked) return;
    checked = true;
    EXPECT_EQ(cellcolour(11, 12), helpdialogcolor);  // the window's fill
    // The three syllables before the space take two cells each, columns 16 to 21, so the space is
    // in column 22.
    EXPECT_EQ(cellcolour(22, 11),
              2);  // a space of the prompt, which starts in column 16
    EXPECT_TRUE(cellshows(17, 13, ':', helpdialogcolor,
                          0));  // offered text, colours exchanged
    type({kKeyEsc});
  };
  edithelpdir();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(videomemory() == before);
}

TEST_F(HelpDir, SavingAnEmptiedFieldWritesTheCurrentDirectory) {
  std::strcpy(configdata.helpdir, "C:\\OLD");
  type({ctrly, kKeyEnter});
  edithelpdir();
  ASSERT_STREQ(configdata.helpdir, "");
  ASSERT_TRUE(writeconfig());
  EXPECT_EQ(contents("qm.cfg").substr(26, 4), std::string("C:\\\0", 4));
}

}  // namespace
