// qm.cfg: its layout, the defaults, reading odd files and saving through the unique temporary.
#include "config/configfile.h"

#include <gtest/gtest.h>

#include <string>

#include "config/colorscreens.h"
#include "config/testing/screentest.h"
#include "johab/literal.h"
#include "johab/testing/johab_oracle.h"
#include "pc/dos/files.h"

namespace {

// The default columns as published for the file, offsets 106..141.
const std::string egavgacolumn(
    "\xf0\xf4\xf0\x2f\x0f\x0f\x70\x7e\x74\x47\x4a\x4f\x4f\xf0\xf2\xf1\xb0\xb5"
    "\x31\xb1\xf0\xf9\xf5\xf1\xf3\xf5\x2f\x6f\x17\x70\x1e\x1f\x8e\x3e\x31\xf5",
    colorentrycount);
// The count is passed because the column contains zero bytes, at which a plain C string would end.
const std::string herculescolumn(
    "\xf0\xf0\xf0\x0f\xf0\x00\xf0\xf0\x00\x00\xf0\xf0\xf0\x0f\x0f\x0f\x0f\x0f"
    "\x0f\xf0\x0f\x0f\xf0\x0f\x0f\x0f\xf0\x0f\x0f\xf0\xf0\x0f\xf0\xf0\xf0\xf0",
    colorentrycount);
// 22 characters of text, CR, LF, 1Ah and a NUL make 26 bytes. The explicit length keeps that NUL,
// which belongs to the header.
const std::string header("QM CONFIGURATION FILE.\r\n\x1a\0", 26);

// Built from pointer and length, since a colour byte may be 0 (black on black) and must not end
// the string.
std::string colourbytes() {
  return {reinterpret_cast<const char*>(colorbytes()), colorentrycount};
}

// Pads with NULs to the 80 bytes of the field, so comparing with it also checks the bytes behind
// the path's own NUL.
std::string helpfield(const std::string& dir) {
  std::string f = dir;
  f.resize(helpdirbytes, '\0');
  return f;
}

// A whole file: header, help directory and 36 colour bytes numbered from `first`.
std::string wholefile(const std::string& dir, int first) {
  std::string f = header + helpfield(dir);
  // Consecutive values make each byte tell its position: with first = 40h the main menu starts at
  // 40h and the last byte is 63h.
  for (int i = 0; i < colorentrycount; ++i) f += static_cast<char>(first + i);
  return f;
}

class ConfigFile : public ScreenTest {};

class HerculesConfigFile : public ScreenTest {
 protected:
  void SetUp() override { SetUpScreen(VideoCard::hercules); }
};

TEST_F(ConfigFile, FileLayoutIsTheOneTheEnvironmentReads) {
  EXPECT_EQ(configfilebytes, 142);
  EXPECT_EQ(std::string(configheader, configheaderbytes), header);
  const ConfigData& d = configdata;
  // Turns a member's address into its file offset: 26 header bytes plus its distance from the
  // start of the struct. The main menu lies behind the 80-byte help directory, at 26 + 80 = 106.
  const auto at = [&](const void* p) {
    return configheaderbytes + (static_cast<const char*>(p) - reinterpret_cast<const char*>(&d));
  };
  EXPECT_EQ(at(d.mainmenu), 106);
  EXPECT_EQ(at(d.window), 111);
  EXPECT_EQ(at(d.errorbox), 115);
  EXPECT_EQ(at(d.confirmbox), 119);
  EXPECT_EQ(at(d.helpwindow), 122);
  EXPECT_EQ(at(d.title), 126);
  EXPECT_EQ(at(d.graphics), 129);
  EXPECT_EQ(at(d.misc), 133);
}

TEST_F(ConfigFile, ColourNamesAreElevenJohabBytes) {
  // Names as the environment's users read them, each converted by glibc's own Johab table.
  const char* utf8[16] = {"검  정   색", "파  란   색", "초  록   색", "하  늘   색",
                          "빨  간   색", "주  황   색", "갈       색", "회       색",
                          "진한   회색", "밝은 파란색", "연  두   색", "밝은 하늘색",
                          "밝은 빨간색", "밝은 주황색", "노  란   색", "흰       색"};
  for (int c = 0; c < 16; ++c) {
    // The names contain no apostrophe, so single quotes are enough to pass them through the shell
    // unchanged.
    const std::string want = johaboracle::runcommand(std::string("printf '%s' '") + utf8[c] +
                                                     "' | iconv -f UTF-8 -t JOHAB");
    // Stops here if the conversion gives no usable text, so that a missing tool is not reported as
    // a wrong colour name.
    ASSERT_EQ(want.size(), 11u) << "iconv with JOHAB is needed";
    EXPECT_EQ(std::string(colornames[c]), want) << c;
  }
}

TEST_F(ConfigFile, MissingFileGivesTheColourDefaultsAndLabels) {
  readconfig();
  EXPECT_EQ(colourbytes(), egavgacolumn);
  // The defaults cover only the colours. The directory stays empty until writeconfig puts the
  // current one in its place.
  EXPECT_EQ(configdata.helpdir[0], '\0');
  EXPECT_EQ(std::string(colorlabel(GROUP_MAINMENU, 0)),
            std::string(" B  바    탕  : 흰       색 바탕의 검  정   색 "_johab));
}

TEST_F(HerculesConfigFile, MissingFileGivesTheMonochromeDefaults) {
  readconfig();
  EXPECT_EQ(colourbytes(), herculescolumn);
}

TEST_F(ConfigFile, ForeignOrTruncatedHeaderGivesTheDefaults) {
  std::string nulchanged = wholefile("C:\\HELP\\", 1);
  // Byte 25 is the header's closing NUL, so this case fails unless all 26 bytes are compared.
  nulchanged[25] = ' ';
  std::string lowercase = wholefile("C:\\HELP\\", 1);
  // Byte 3 is the "C" of CONFIGURATION: the header, unlike the file's name, must match in letter
  // case.
  lowercase[3] = 'c';
  const std::string cases[] = {"", header.substr(0, 20), nulchanged, lowercase,
                               std::string(142, '\0')};
  for (const std::string& file : cases) {
    // Clears what the previous round left, so that the checks below see only what this file
    // brought in.
    configdata = {};
    makefile("qm.cfg", file);
    readconfig();
    EXPECT_EQ(colourbytes(), egavgacolumn) << file.size();
    EXPECT_EQ(configdata.helpdir[0], '\0');
  }
}

TEST_F(ConfigFile, WholeFileIsReadAndTrailingBytesIgnored) {
  for (const std::string& tail : {std::string(), std::string("extra bytes")}) {
    configdata = {};
    makefile("qm.cfg", wholefile("D:\\QM\\HELP\\", 0x40) + tail);
    readconfig();
    EXPECT_STREQ(configdata.helpdir, "D:\\QM\\HELP\\");
    for (int i = 0; i < colorentrycount; ++i) EXPECT_EQ(colorbytes()[i], 0x40 + i);
  }
}

TEST_F(ConfigFile, ShortFileFillsWhatItHasAndKeepsTheRest) {
  // The lengths cut the file at and inside fields. 113 bytes are the 106 before the colours, the 5
  // of the main menu and 2 of the window's 4, so 7 colours arrive. With 30 bytes the directory
  // itself is cut short and no colour is read.
  struct Case {
    size_t length;
    int filledcolours;  // colour bytes taken from the file
    bool helpdir;       // the help directory came from the file (in whole or part)
  } cases[] = {
      {26, 0, false}, {30, 0, true},  {106, 0, true},
      {111, 5, true}, {113, 7, true}, {141, 35, true},
  };
  const std::string full = wholefile("D:\\HELP\\", 0x40);
  for (const Case& c : cases) {
    // AAh occurs nowhere in the file, so a byte that still holds it was not filled from the file.
    // It is also no control byte, so the directory's clean-up leaves it alone.
    std::memset(&configdata, 0xaa, sizeof configdata);
    makefile("qm.cfg", full.substr(0, c.length));
    readconfig();
    for (int i = 0; i < colorentrycount; ++i)
      EXPECT_EQ(colorbytes()[i], i < c.filledcolours ? 0x40 + i : 0xaa) << c.length << " " << i;
    // With 26 bytes the file ends right after the header, so the directory keeps its old first
    // byte. From 30 bytes on it begins with the file's "D".
    EXPECT_EQ(configdata.helpdir[0], c.helpdir ? 'D' : '\xaa') << c.length;
    // Holds even where the old contents had no NUL at all, because readconfig sets the last byte
    // whatever the file supplied.
    EXPECT_EQ(configdata.helpdir[helpdirbytes - 1], '\0');
  }
}

TEST_F(ConfigFile, HelpDirectoryWithoutNulIsCutToItsFirst79Characters) {
  std::string file = wholefile("", 1);
  // 3 + 77 = 80 characters fill the field to its last byte and leave no room for a NUL. readconfig
  // overwrites the 80th character with one.
  std::string dir = "C:\\" + std::string(helpdirbytes - 3, 'X');
  file.replace(configheaderbytes, helpdirbytes, dir);
  makefile("qm.cfg", file);
  readconfig();
  EXPECT_EQ(std::string(configdata.helpdir), dir.substr(0, 79));
  // The byte right behind the directory still has its value from the file, so ending the text did
  // not reach into the colours.
  EXPECT_EQ(configdata.mainmenu[0], 1);
}

TEST_F(ConfigFile, ControlBytesOfAStoredHelpDirectoryAreDropped) {
  makefile("qm.cfg", wholefile("C:\\A\tB\nC\r\x1b\x7f\\", 1));
  readconfig();
  // The kept characters close up to "C:\ABC\" and the rest of the field becomes zeros. All 80
  // bytes are compared, because a string comparison would stop at the first NUL.
  EXPECT_EQ(std::string(configdata.helpdir, helpdirbytes), helpfield("C:\\ABC\\"));
  EXPECT_EQ(configdata.mainmenu[0], 1);
}

TEST_F(HerculesConfigFile, ColourFileKeepsItsValuesOnHercules) {
  // A file with a valid header is taken as it stands. The adapter matters only when the defaults
  // are needed.
  makefile("qm.cfg", header + helpfield("C:\\") + egavgacolumn);
  readconfig();
  EXPECT_EQ(colourbytes(), egavgacolumn);
}

TEST_F(ConfigFile, DefaultsNeverTouchTheHelpDirectory) {
  for (VideoCard card : {VideoCard::vga, VideoCard::hercules}) {
    // setdefaultcolors picks its column by hanadapter, so the screen is started anew for each
    // card.
    start(card, card == VideoCard::vga ? 18 : MODE_SETHERC640);
    std::strcpy(configdata.helpdir, "D:\\HELP\\");
    configdata.helpdir[50] = 'x';  // bytes after the NUL are kept too
    setdefaultcolors();
    EXPECT_STREQ(configdata.helpdir, "D:\\HELP\\");
    EXPECT_EQ(configdata.helpdir[50], 'x');
    EXPECT_EQ(colourbytes(), card == VideoCard::vga ? egavgacolumn : herculescolumn);
  }
}

TEST_F(ConfigFile, DefaultsRewriteEveryLabel) {
  setdefaultcolors();
  for (int16_t g = 0; g < colorgroupcount; ++g)
    for (int16_t i = 0; i < colorgroupsize[g]; ++i) {
      const uint8_t colour = colorgroup(g)[i];
      const std::string label = colorlabel(g, i);
      EXPECT_EQ(label.substr(colorlabelhead, 11), colornames[colour >> 4]) << g << " " << i;
      EXPECT_EQ(label.substr(colorlabelhead + 19, 11), colornames[colour & 15]) << g << " " << i;
    }
}

TEST_F(ConfigFile, WritesExactly142Bytes) {
  setdefaultcolors();
  std::strcpy(configdata.helpdir, "C:\\QM\\HELP\\");
  // The very last byte of the file, at offset 133 + 8 = 141, gets a value other than its default
  // F5h, so a save that stopped early or wrote the plain defaults would be caught.
  configdata.misc[8] = 0x5a;
  ASSERT_TRUE(writeconfig());
  std::string want = header + helpfield("C:\\QM\\HELP\\") + egavgacolumn;
  want[141] = 0x5a;
  EXPECT_EQ(contents("qm.cfg"), want);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(ConfigFile, BytesAfterTheHelpDirectoryNulAreZeros) {
  // The shorter path overwrites just the first four bytes, NUL included, and leaves the rest of
  // the longer one behind it in memory.
  std::strcpy(configdata.helpdir, "C:\\LONGER\\PATH\\");
  std::strcpy(configdata.helpdir, "C:\\");
  ASSERT_TRUE(writeconfig());
  EXPECT_EQ(contents("qm.cfg").substr(26, 80), helpfield("C:\\"))
      << "no earlier path shows through";
  EXPECT_EQ(std::string(configdata.helpdir, helpdirbytes), helpfield("C:\\"));
}

TEST_F(ConfigFile, HelpDirectoryGetsItsTrailingBackslash) {
  std::filesystem::create_directories(host("QM/HELP"));
  // The first character's second byte is 5Ch and a lone lead byte follows it. The end can only be
  // judged by walking the text from its start: the lead byte goes, and 5Ch does not count as the
  // trailing backslash.
  const std::string korean = std::string("D:\\겦"_johab.c_str()) + "\xd3";
  struct Case {
    const char* dir;
    const char* cwd;  // where qm.cfg is written
    const char* written;
  } cases[] = {
      {"D:\\HELP", "", "D:\\HELP\\"},
      {"D:\\HELP\\", "", "D:\\HELP\\"},
      {"D:", "", "D:\\"},
      {"", "QM/HELP", "C:\\QM\\HELP\\"},
      {"", "", "C:\\"},
      // 겦 is 89h 5Ch: its second byte is no backslash.
      {"D:\\겦"_johab, "", "D:\\겦\\"_johab},
      {"D:\\겦\\"_johab, "", "D:\\겦\\"_johab},
      // A lead byte whose second byte never came is dropped: with it the backslash would be
      // read as the second byte of one character.
      {"D:\\DIR\x88", "", "D:\\DIR\\"},
      {"D:\\DIR\\\x88", "", "D:\\DIR\\"},
      {korean.c_str(), "", "D:\\겦\\"_johab},
      {"\x88", "QM/HELP", "C:\\QM\\HELP\\"},  // nothing else: empty, the current directory
  };
  for (const Case& c : cases) {
    configdata = {};
    std::strcpy(configdata.helpdir, c.dir);
    // The leading backslash makes the path start at the root, so each case is independent of the
    // directory the previous one ended in.
    ASSERT_EQ(dos_chdir((std::string("\\") + c.cwd).c_str()), 0);
    ASSERT_TRUE(writeconfig());
    EXPECT_EQ(contents(std::string(c.cwd) + "/qm.cfg").substr(26, 80), helpfield(c.written))
        << c.dir;
    EXPECT_STREQ(configdata.helpdir, c.written) << "memory too";
  }
}

TEST_F(ConfigFile, FullLengthHelpDirectoryIsNotOverrun) {
  const std::string dir = "C:\\" + std::string(76, 'D');  // 79 characters, no room left
  std::strcpy(configdata.helpdir, dir.c_str());
  // mainmenu[0] lies directly behind the directory, so a NUL written one byte too far would turn
  // this 12h into 0.
  configdata.mainmenu[0] = 0x12;
  ASSERT_TRUE(writeconfig());
  EXPECT_EQ(std::string(configdata.helpdir), dir);
  EXPECT_EQ(configdata.mainmenu[0], 0x12);
  // 81 bytes from offset 26: the 79 characters, their NUL and the first main menu colour.
  EXPECT_EQ(contents("qm.cfg").substr(26, 81), dir + '\0' + '\x12');
}

TEST_F(ConfigFile, TooLongCurrentDirectoryIsNotCutIntoAWrongPath) {
  // 40 + 1 + 40 characters are already more than the 80-byte field holds. The save still succeeds,
  // with an empty directory.
  const std::string deep = std::string(40, 'a') + "/" + std::string(40, 'b');
  std::filesystem::create_directories(host(deep));
  ASSERT_EQ(dos_chdir(deep.c_str()), 0);
  ASSERT_TRUE(writeconfig());
  EXPECT_EQ(contents(deep + "/qm.cfg").substr(26, 80), std::string(80, '\0'));
  EXPECT_EQ(configdata.helpdir[0], '\0');
}

TEST_F(ConfigFile, WrittenFileReadsBack) {
  setdefaultcolors();
  std::strcpy(configdata.helpdir, "C:\\HELP\\");
  // Differs from the default F5h, so falling back to the defaults while reading could not pass for
  // a successful round trip.
  configdata.title[2] = 0x3c;
  // Copied before the save, which may complete the directory in memory. This path already ends in
  // a backslash, so nothing in it changes. The struct has no padding, which allows the memcmp
  // below.
  const ConfigData written = configdata;
  ASSERT_TRUE(writeconfig());
  configdata = {};
  readconfig();
  EXPECT_EQ(std::memcmp(&configdata, &written, sizeof written), 0);
}

TEST_F(ConfigFile, FailedSaveLeavesTheOldFileWhole) {
  // One failure for each stage of writeconfig: making the temporary, writing it, flushing it and
  // renaming it over qm.cfg. The old file is not touched before the last stage.
  struct Case {
    const char* what;
    DosOp op;
    int err;
  } cases[] = {
      {"create refused", DosOp::create, EACCES}, {"disk full", DosOp::write, ENOSPC},
      {"write fault", DosOp::write, EIO},        {"commit fault", DosOp::commit, EIO},
      {"rename fault", DosOp::rename, EIO},
  };
  const std::string old = wholefile("C:\\OLD\\", 0x20);
  for (const Case& c : cases) {
    makefile("qm.cfg", old);
    // Gives memory other colours than the old file has, so that even a partly carried out save
    // would alter the contents compared below.
    setdefaultcolors();
    // Fails just the operation under test and lets the others through. The hook refers to c, so it
    // is taken out again before the next round.
    set_dos_fault_hook([&](DosOp op, const std::string&) { return op == c.op ? c.err : 0; });
    EXPECT_FALSE(writeconfig()) << c.what;
    set_dos_fault_hook(nullptr);
    EXPECT_EQ(contents("qm.cfg"), old) << c.what;
    EXPECT_EQ(temporaries(), std::vector<std::string>{}) << c.what;
  }
}

// A file already there under the name the save's temporary gets next (the names follow a
// seed) is passed over: the save neither writes into it nor renames it over qm.cfg.
TEST_F(ConfigFile, TheSaveTakesOverNoFileThatHasItsTemporaryName) {
  // Room for ".\", the generated name and a NUL, laid out as in writeconfig, which asks for its
  // name in the same form.
  char next[3 + kDosUniqueNameBytes] = ".\\";
  dos_seed_unique_names(0x5eed);
  // Makes and removes one file merely to learn the first name this seed yields.
  dos_close(dos_create_unique(next, 0));
  ASSERT_EQ(dos_unlink(next), 0);
  const std::string name = std::string(next).substr(2);
  makefile(name, "the user's");
  // The same seed again makes the save start with the name that is now taken, so it has to move on
  // to another.
  dos_seed_unique_names(0x5eed);
  setdefaultcolors();
  std::strcpy(configdata.helpdir, "C:\\HELP\\");
  ASSERT_TRUE(writeconfig());
  dos_seed_unique_names(0);
  EXPECT_EQ(contents(name), "the user's");
  EXPECT_EQ(contents("qm.cfg"), header + helpfield("C:\\HELP\\") + egavgacolumn);
  EXPECT_EQ(temporaries(), std::vector<std::string>{name});
}

TEST_F(ConfigFile, ReadOnlyFileIsNotReplaced) {
  const std::string old = wholefile("C:\\OLD\\", 0x20);
  makefile("qm.cfg", old);
  ASSERT_EQ(dos_setattr("qm.cfg", kAttrReadOnly), 0);
  setdefaultcolors();
  // The temporary is made and written as usual. The refusal comes from dos_replace, after which
  // writeconfig deletes the temporary.
  EXPECT_FALSE(writeconfig());
  EXPECT_EQ(contents("qm.cfg"), old);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// DOS names have no case: an existing QM.CFG is read and replaced under its own name, and a
// file spelt exactly qm.cfg comes first.
TEST_F(ConfigFile, QmCfgIsFoundInAnyLetterCase) {
  makefile("QM.CFG", wholefile("C:\\OLD\\", 0x20));
  readconfig();
  EXPECT_STREQ(configdata.helpdir, "C:\\OLD\\");
  std::strcpy(configdata.helpdir, "C:\\NEW\\");
  ASSERT_TRUE(writeconfig());
  // The colours read from the old file go back unchanged, so only the directory differs between
  // the two versions.
  EXPECT_EQ(contents("QM.CFG"), wholefile("C:\\NEW\\", 0x20));
  EXPECT_FALSE(std::filesystem::exists(host("qm.cfg"))) << "none made beside it";
  // Both spellings now exist side by side with different directories, which shows which of them is
  // opened.
  makefile("qm.cfg", wholefile("C:\\EXACT\\", 0x20));
  readconfig();
  EXPECT_STREQ(configdata.helpdir, "C:\\EXACT\\");
}

TEST_F(ConfigFile, NewFileHasNormalAttributes) {
  // The temporary is created with attribute 0 and becomes qm.cfg by being renamed, so its
  // attributes are those of the new file.
  ASSERT_TRUE(writeconfig());
  EXPECT_EQ(dos_getattr("qm.cfg") & kAttrReadOnly, 0);
}

}  // namespace
