// qmcfg end to end: the real binary, headless, driven by key scripts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <random>
#include <set>
#include <thread>

#include "config/testing/e2e_support.h"
#include "pc/picture/picture.h"

namespace {

using namespace e2e;

// Colours as a snapshot holds them, 0xRRGGBB. The tests match them exactly, so a pixel one step
// off is not counted.
constexpr uint32_t vgared = 0xaa0000, vgayellow = 0xffff55;

// Counts the pixels of one colour in one text cell, 8 wide and 16 high: cell (21, 12) is x 168 to
// 175, y 192 to 207. The result is at most 128, which is what the per-cell thresholds below are
// measured against. The cell has to lie inside the picture.
int countpixels(const ScreenPicture& p, int column, int row, uint32_t rgb) {
  int n = 0;
  for (int y = row * 16; y < row * 16 + 16; ++y)
    for (int x = column * 8; x < column * 8 + 8; ++x) n += p.at(x, y) == rgb;
  return n;
}

// Pixels of the colour anywhere on a text row.
int countrow(const ScreenPicture& p, int row, uint32_t rgb) {
  // A 640-pixel picture has 80 columns, so a row holds 80 * 128 = 10240 pixels. Thresholds such as
  // 400 are set far below that because text and background share the row.
  int n = 0;
  for (int c = 0; c < p.width / 8; ++c) n += countpixels(p, c, row, rgb);
  return n;
}

// Reads a snapshot back. A failed read is an EXPECT because gtest's ASSERT macros cannot be used
// in a function that returns a value, so the caller goes on with whatever is in p.
ScreenPicture picture(const std::string& path) {
  ScreenPicture p;
  EXPECT_TRUE(read_png(path.c_str(), p)) << path;
  return p;
}

// Whether a test that needs an unprivileged qmcfg can run. An ordinary user already is one, so the
// answer is true without looking for setpriv. Root tries the very switch the tests use on
// /bin/true, since having the program installed does not prove that the system permits the change
// of user.
bool setprivworks() {
  if (geteuid() != 0) return true;
  const std::string setpriv = findprogram("setpriv");
  if (setpriv.empty()) return false;
  Child c({setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "/bin/true"}, {}, "/",
          "/dev/null");
  return c.wait().status == 0;
}

using HeadlessRun = QmcfgTest;

// One run changes the first main menu byte, one window byte and the last miscellany byte, then
// compares the whole file, so a colour stored one place off or a neighbour disturbed shows up.
TEST_F(HeadlessRun, SetsColoursInThreeSectionsAndAKoreanHelpDirectoryThenSavesEveryByte) {
  const Outcome o =
      run("\"C\" \"U\" \"M\" \"B\" Home Enter        # main menu, background: black on black\n"
          "Esc \"W\" \"O\" Right Right Down Enter  # window, border: green on black\n"
          "Esc \"O\" \"H\" End Enter              # miscellany, top-line emphasis: white on white\n"
          "Esc Esc Esc \"H\" \"D:\\도움말\" Enter   # help directory, typed over the current one\n"
          "\"S\"\n");
  ASSERT_EQ(o.status, 0) << o.stderrtext;
  // The group names count from the start of the file, and 106 is the 26 header bytes plus the 80
  // of the help directory. Subtracting it gives an index into the 36 colours: MISC starts at 27,
  // so its byte 8 is index 35, the last one.
  std::vector<uint8_t> colours = vgadefaults();
  colours[MAINMENU - 106 + 0] = 0x00;
  // Background * 16 + foreground: black 0 and green 2 give 0x02, and white on white below gives 15
  // * 16 + 15 = 0xff.
  colours[WINDOW - 106 + 1] = 0x02;
  colours[MISC - 106 + 8] = 0xff;
  const std::string dir = "D:\\" + johabof("도움말") + "\\";
  // Three bytes for D:\, two for each of the three Johab syllables and one for the backslash that
  // the save adds. The check catches a conversion that left UTF-8, where a syllable takes three
  // bytes.
  ASSERT_EQ(dir.size(), 10u);
  EXPECT_EQ(readfile(path("qm.cfg")), configfile(dir, colours));
  EXPECT_EQ(leftovertemporaries(work), std::vector<std::string>{});
}

// Leaves the program through the quit question after changing a colour and the directory, so that
// an unwanted save would differ from the old file. The question is answered no once and then yes,
// the second time in small letters.
TEST_F(HeadlessRun, CancelAnsweredYesWritesNothing) {
  // Hercules colours under the VGA adapter: a file rewritten from the defaults could not pass for
  // the old one.
  const std::string old = configfile("C:\\OLD\\", herculesdefaults());
  struct Case {
    const char* what;
    bool existing;
  };
  for (const Case c : {Case{"no qm.cfg", false}, Case{"an old qm.cfg", true}}) {
    std::filesystem::remove(path("qm.cfg"));
    if (c.existing) writefile(path("qm.cfg"), old);
    const Outcome o =
        run("\"C\" \"U\" \"M\" \"B\" Home Enter Esc Esc Esc \"H\" \"D:\\NEW\" Enter\n"
            "\"A\" \"N\"   # no: back in the main menu\n"
            "\"a\" \"y\"\n",
            {{"QMCFG_SNAPSHOT", root + "/final.png"}});
    EXPECT_EQ(o.status, 0) << c.what << o.stderrtext;
    // Holds both ways: a missing file must not appear and an existing one must not vanish.
    EXPECT_EQ(std::filesystem::exists(path("qm.cfg")), c.existing) << c.what;
    if (c.existing) {
      EXPECT_EQ(readfile(path("qm.cfg")), old) << c.what;
    }
    EXPECT_EQ(leftovertemporaries(work), std::vector<std::string>{}) << c.what;
    // The last screen shown: the quit question, yellow on red at row 13 from column 21.
    const ScreenPicture p = picture(root + "/final.png");
    EXPECT_GT(countrow(p, 13, vgayellow), 100) << c.what;
    EXPECT_GT(countpixels(p, 21, 12, vgared), 0) << c.what;
  }
}

TEST_F(HeadlessRun, HerculesStartsFromMonochromeDefaultsAndPicksFromTwoCells) {
  const Outcome o =
      run("\"C\" \"U\" \"M\" \"T\" snap picker.png Enter  # title: the first cell, reverse video\n"
          "\"S\" Right Enter                   # shortcut key: the second cell, normal\n"
          "\"I\" Down Right Up Enter           # inside: up and down stay on the one row\n"
          "\"A\" Right Right Enter             # bar: right wraps back to the first cell\n"
          "Esc Esc Esc \"S\"\n",
          {{"QMCFG_ADAPTER", "hercules"}});
  ASSERT_EQ(o.status, 0) << o.stderrtext;
  std::vector<uint8_t> colours = herculesdefaults();
  // Reverse video is background 15 with foreground 0, 15 * 16 + 0 = 0xf0; normal is the other way
  // round, 0x0f.
  colours[MAINMENU - 106 + 3] = 0xf0;
  colours[MAINMENU - 106 + 1] = 0x0f;
  colours[MAINMENU - 106 + 2] = 0x0f;
  colours[MAINMENU - 106 + 4] = 0xf0;
  EXPECT_EQ(readfile(path("qm.cfg")), configfile("C:\\QM\\", colours));

  // The picker at column 60, row 5: a 4 x 3 window whose inside is the two cells of row 6.
  const ScreenPicture p = picture(path("picker.png"));
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 400);
  // Both cells show the same letter, so the lit pixels tell them apart: over three quarters of 128
  // in the reverse cell, under a quarter in the normal one. The last check, above zero, rules out
  // a second cell that is simply blank.
  const int reverse = countpixels(p, 61, 6, kHerculesLit);
  const int normal = countpixels(p, 62, 6, kHerculesLit);
  EXPECT_GT(reverse, 96) << "the first cell is lit around a dark o";
  EXPECT_LT(normal, 32) << "the second cell is dark around a lit o";
  EXPECT_GT(normal, 0);
}

// The folder is made read-only while qm.cfg itself stays writable, so the save already fails at
// creating its temporary. That must bring up the disk-error dialog, survive a retry and end with
// status 2 on E.
TEST_F(HeadlessRun, ReadOnlyDirectoryRaisesTheDiskErrorDialogAndKeepsTheOldFile) {
  if (!setprivworks()) GTEST_SKIP() << "cannot drop root privileges with setpriv";
  const std::string old = configfile("C:\\OLD\\", vgadefaults());
  writefile(path("qm.cfg"), old);
  // The snapshots need a folder of their own, because the working folder is about to refuse new
  // files. Its mode is set by chmod since the one given at creation is cut by the umask.
  const std::string shots = root + "/shots";
  std::filesystem::create_directory(shots);
  chmod(shots.c_str(), 0777);
  // This has to follow the writing of the old qm.cfg and stay in force for the whole run.
  chmod(work.c_str(), 0555);
  // Root is not bound by the folder's permission bits, so under root the program is started
  // through setpriv as user 65534. For an ordinary user the prefix stays empty.
  std::vector<std::string> asnobody;
  if (geteuid() == 0)
    asnobody = {findprogram("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"};
  const Outcome o =
      run("\"C\" \"U\" \"M\" \"B\" Home Enter Esc Esc Esc\n"
          "\"S\" snap " +
              shots +
              "/first.png \"x\"  # other keys leave it open\n"
              "\"R\" snap " +
              shots + "/again.png \"E\"\n",
          {}, asnobody);
  EXPECT_EQ(o.status, 2) << o.stderrtext;  // DOS aborted the program
  EXPECT_EQ(readfile(path("qm.cfg")), old);
  EXPECT_EQ(leftovertemporaries(work), std::vector<std::string>{});
  // "시스템 에러>드라이브 C 에  쓰기  방지   R)재시도, E)탈출 " in yellow on red, rows 10-12 from
  // column 12.
  for (const char* shot : {"/first.png", "/again.png"}) {
    // The second picture is taken after R, so finding the same dialog in it shows that the retry
    // was made and failed again.
    const ScreenPicture p = picture(shots + shot);
    EXPECT_GT(countrow(p, 11, vgayellow), 400) << shot;
    // Over 100 of the cell's 128 pixels are red, so this is nearly bare background: the box
    // reaches this far right.
    EXPECT_GT(countpixels(p, 69, 11, vgared), 100) << shot;
  }
}

// Replacing qm.cfg refused by write protection (a sticky folder where the file is another
// user's, an immutable file) raises the disk-error dialog once the temporary is written. However
// the program ends then (E, Esc, a key script that runs out, a signal), qm.cfg stays as it was
// and the temporary goes with the program.
TEST_F(HeadlessRun, ARefusedReplaceLeavesNoTemporaryHoweverTheProgramEnds) {
  if (geteuid() != 0) GTEST_SKIP() << "making a file another user's or immutable needs root";
  const std::string old = configfile("C:\\OLD\\", vgadefaults());
  const std::string chattr = findprogram("chattr");
  // The two ways to let the temporary be written and still refuse the rename. In a sticky folder
  // anyone may create files, but an ordinary user cannot replace another user's; an immutable file
  // cannot be replaced even by root, so that case runs without setpriv.
  struct Protection {
    const char* what;
    bool immutable;
  };
  struct Ending {
    std::string keys;
    int status;  // -1: ended by SIGTERM while the dialog waits
  };
  // What follows the dialog's snapshot in the script and the status it must lead to. The empty
  // entry lets the script run out with the dialog open; the long wait keeps the script alive until
  // the signal arrives.
  const Ending endings[] = {{"\"E\"", 2}, {"Esc", 2}, {"", 3}, {"wait 30000", -1}};
  std::filesystem::create_directory(root + "/shots");
  chmod((root + "/shots").c_str(), 0777);
  for (const Protection p : {Protection{"sticky folder", false}, Protection{"immutable", true}}) {
    std::vector<std::string> prefix;
    if (p.immutable && chattr.empty()) continue;
    if (!p.immutable) {
      if (!setprivworks()) continue;
      prefix = {findprogram("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    for (const Ending& e : endings) {
      const std::string what = std::string(p.what) + ", " + (e.keys.empty() ? "run out" : e.keys);
      // Clears what an earlier round may have left, so that one failing ending is not reported
      // again for those after it.
      for (const std::string& left : leftovertemporaries(work)) std::filesystem::remove(path(left));
      chmod(work.c_str(), p.immutable ? 0755 : 01777);
      writefile(path("qm.cfg"), old);
      if (p.immutable) {
        Child set({chattr, "+i", path("qm.cfg")}, {}, "/", root + "/chattr.txt");
        // Leaves the loop over the endings, since the flag would be refused for the others as
        // well.
        if (set.wait().status != 0) break;  // the file system keeps no such flag
      }
      const std::string dialog = root + "/shots/dialog.png";  // a folder the user may write
      // The picture's appearance is the sign that the dialog is up. One left from the round before
      // would let SIGTERM go out before the program has reached the dialog.
      std::filesystem::remove(dialog);
      Child c =
          start("\"H\" \"D:\\NEW\" Enter \"S\" snap " + dialog + " " + e.keys + "\n", {}, prefix);
      if (e.status == -1) {
        // Waits for the dialog for at most 20 seconds and then sends the signal in either case, so
        // a program that never got there is still ended and the checks below report it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(dialog) && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(c.pid(), SIGTERM);
      }
      const Outcome o = c.wait();
      // The flag has to come off before the next round rewrites qm.cfg, and while it is set the
      // file cannot be deleted either.
      if (p.immutable) Child({chattr, "-i", path("qm.cfg")}, {}, "/", "/dev/null").wait();
      EXPECT_EQ(o.status, e.status) << what << ": " << o.stderrtext;
      EXPECT_GT(countrow(picture(dialog), 11, vgayellow), 400) << what << ": the dialog";
      EXPECT_EQ(readfile(path("qm.cfg")), old) << what;
      EXPECT_EQ(leftovertemporaries(work), std::vector<std::string>{}) << what;
    }
  }
  chmod(work.c_str(), 0755);
}

// Runs against the clock: the script's first save fails, the test makes the file writable during
// the script's wait, and the second S then succeeds. The settings are not entered again, so the
// second save can only take them from memory.
TEST_F(HeadlessRun, AFailedSaveIsReportedAndTheSettingsSurviveForAnotherTry) {
  const std::string old = configfile("C:\\OLD\\", vgadefaults());
  writefile(path("qm.cfg"), old);
  // On the host, renaming over a file depends on the folder's permissions and not on the file's
  // mode. The refusal expected here therefore comes from the program looking at the mode itself,
  // and it holds for root too.
  chmod(path("qm.cfg").c_str(), 0444);  // the read-only attribute, which DOS honours
  Child c = start(
      "\"C\" \"U\" \"M\" \"B\" Home Enter Esc Esc Esc\n"
      "\"S\" snap " +
      root +
      "/failed.png Enter  # the pop-up goes with any key\n"
      "wait 3000 snap " +
      root + "/menu.png \"S\"\n");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Stops early if the second picture exists, as the moment for lifting the protection has then
  // passed, or if the program has ended; the deadline covers a program that hangs.
  while (!std::filesystem::exists(root + "/menu.png") && c.running() &&
         std::chrono::steady_clock::now() < until) {
    if (std::filesystem::exists(root + "/failed.png")) {
      // The pause gives a late write the chance to show before the old contents are checked. It
      // must stay well below the script's wait, or the second save would meet the read-only file
      // again.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_EQ(readfile(path("qm.cfg")), old);
      chmod(path("qm.cfg").c_str(), 0644);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const Outcome o = c.wait();
  ASSERT_EQ(o.status, 0) << o.stderrtext;
  // The directory still comes from the old file, while colour 0, the main menu background, is the
  // value picked before the first attempt.
  std::vector<uint8_t> colours = vgadefaults();
  colours[0] = 0x00;
  EXPECT_EQ(readfile(path("qm.cfg")), configfile("C:\\OLD\\", colours));
  // The pop-up: yellow on red at row 11; afterwards the main menu, which has no red there.
  const ScreenPicture failed = picture(root + "/failed.png");
  EXPECT_GT(countrow(failed, 11, vgayellow), 400);
  EXPECT_GT(countrow(failed, 11, vgared), 400);
  const ScreenPicture menu = picture(root + "/menu.png");
  EXPECT_EQ(countrow(menu, 11, vgared), 0) << "the pop-up is gone";
}

// One key opens a menu and the script is over. The run must say so with status 3 and still write
// the final snapshot, here the 640 x 480 of the VGA screen.
TEST_F(HeadlessRun, ARunOutScriptEndsWithAMessageAndTheSnapshot) {
  const Outcome o = run("\"C\"", {{"QMCFG_SNAPSHOT", root + "/final.png"}});
  EXPECT_EQ(o.status, 3);
  EXPECT_NE(o.stderrtext.find("key script"), std::string::npos) << o.stderrtext;
  const ScreenPicture p = picture(root + "/final.png");
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 480);
}

TEST_F(HeadlessRun, SettingsThatCannotWorkAreRefusedClearly) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* message;
  };
  const Case cases[] = {
      {{{"QMCFG_FRONTEND", "window"}}, "QMCFG_FRONTEND=headless"},  // no DISPLAY
      {{{"QMCFG_ADAPTER", "cga"}}, "QMCFG_ADAPTER=cga"},
      {{{"QMCFG_SCALE", "0"}, {"QMCFG_FRONTEND", "window"}}, "QMCFG_SCALE=0"},
      {{{"QMCFG_DOS_ROOT", "/nonexistent/qm"}}, "QMCFG_DOS_ROOT"},
      {{{"QMCFG_KEYS", "/nonexistent/keys.txt"}}, "/nonexistent/keys.txt"},
      {{{"QMCFG_KEYS", "/"}}, "cannot read the key script /"},  // opens, but reads fail
  };
  for (const Case& c : cases) {
    // Begins with a valid drive C: and lays the case's settings over it, so that the setting under
    // test is the one at fault. The headless front end is filled in last and just where the case
    // names none, because some cases need the window.
    std::map<std::string, std::string> env = {{"QMCFG_DOS_ROOT", root}};
    for (const auto& [k, v] : c.env) env[k] = v;
    if (!env.count("QMCFG_FRONTEND")) env["QMCFG_FRONTEND"] = "headless";
    Child child({qmcfgbinary()}, env, work, root + "/stderr.txt");
    const Outcome o = child.wait();
    EXPECT_EQ(o.status, 1) << c.message << ": " << o.stderrtext;
    EXPECT_NE(o.stderrtext.find(c.message), std::string::npos) << o.stderrtext;
    EXPECT_FALSE(std::filesystem::exists(path("qm.cfg")));
  }
}

// Runs qmcfg headless in `cwd` with the environment given, QMCFG_DOS_ROOT the scratch root.
Outcome runin(const std::string& root, const std::string& cwd,
              std::map<std::string, std::string> env) {
  // emplace leaves a key that is already there, so the caller's own values win over these two
  // defaults.
  env.emplace("QMCFG_FRONTEND", "headless");
  env.emplace("QMCFG_DOS_ROOT", root);
  Child c({qmcfgbinary()}, env, cwd, root + "/stderr.txt");
  return c.wait(std::chrono::seconds(20));
}

// Stored composed or decomposed (도움말 as conjoining jamo, as some file systems keep it).
TEST_F(HeadlessRun, KoreanFolderNamesAreJohabInTheFieldAndInTheFile) {
  // Three bytes for C:\, four for the first folder, a backslash, six for the second and the
  // closing backslash make 15.
  const std::string dir = "C:\\" + johabof("게임") + "\\" + johabof("도움말") + "\\";
  ASSERT_EQ(dir.size(), 15u);
  // The second spelling is the same word as eight separate jamo, 24 bytes of UTF-8 against 9. Both
  // must be saved as the same Johab bytes, so the name has to be composed before it is converted.
  for (const std::string help : {"도움말", "\u1103\u1169\u110b\u116e\u11b7\u1106\u1161\u11af"}) {
    // run and path both work from this member, so setting it moves the whole test into the new
    // folder.
    work = root + "/게임/" + help;
    std::filesystem::create_directories(work);
    const Outcome o = run("\"H\" Enter \"S\"\n");  // the field starts with the current directory
    ASSERT_EQ(o.status, 0) << o.stderrtext;
    EXPECT_EQ(readfile(path("qm.cfg")), configfile(dir, vgadefaults())) << help;
  }
}

TEST_F(HeadlessRun, AFolderNameWithoutADosFormStartsTheFieldEmpty) {
  // Two different failures: 0xff cannot occur in UTF-8, while the second name is valid UTF-8 for a
  // character that Johab does not have.
  for (const std::string name : {"bad\xff", "smile\xf0\x9f\x98\x80"}) {
    work = root + "/" + name;
    std::filesystem::create_directories(work);
    const Outcome o = run("\"H\" Enter \"S\"\n");
    ASSERT_EQ(o.status, 0) << o.stderrtext;
    // A save normally replaces an empty directory by the current one, but here that has no DOS
    // form either, so the field stays empty in the file.
    EXPECT_EQ(readfile(path("qm.cfg")), configfile("", vgadefaults())) << "an empty field";
  }
}

TEST_F(HeadlessRun, ACurrentFolderOutsideDriveCOrGoneStopsTheStart) {
  // The name begins with the whole of root's, so a check that merely compared the beginnings of
  // the two strings would take this folder to be inside drive C:.
  const std::string outside = root + "-outside";
  std::filesystem::create_directory(outside);
  Outcome o = runin(root, outside, {});
  // The folder lies beside root and not in it, so the test removes it itself.
  std::filesystem::remove(outside);
  EXPECT_EQ(o.status, 1) << o.stderrtext;
  EXPECT_NE(o.stderrtext.find("the current directory " + outside + " is outside drive C:"),
            std::string::npos)
      << o.stderrtext;
  EXPECT_NE(o.stderrtext.find("QMCFG_DOS_ROOT=" + root), std::string::npos) << o.stderrtext;
  EXPECT_FALSE(std::filesystem::exists(root + "/qm.cfg"));

  // A folder deleted under the shell that starts qmcfg in it.
  const std::string gone = root + "/gone";
  std::filesystem::create_directory(gone);
  // The shell starts in the folder, removes it and then becomes qmcfg, which is passed as $0. The
  // program so begins in a directory that has no name any more, where getcwd fails, and still has
  // to tell the user which folder it was.
  Child c({"/bin/sh", "-c", "rmdir \"$PWD\" && exec \"$0\"", qmcfgbinary()},
          {{"QMCFG_FRONTEND", "headless"}, {"QMCFG_DOS_ROOT", root}}, gone, root + "/stderr.txt");
  o = c.wait(std::chrono::seconds(20));
  EXPECT_EQ(o.status, 1) << o.stderrtext;
  EXPECT_NE(o.stderrtext.find("the current directory " + gone), std::string::npos) << o.stderrtext;
  EXPECT_NE(o.stderrtext.find("no longer exists"), std::string::npos) << o.stderrtext;
  EXPECT_FALSE(std::filesystem::exists(root + "/qm.cfg"));
}

// Names from outside come back in messages with their control characters spelt \xNN, so that
// none reaches the terminal as a command.
TEST_F(HeadlessRun, MessagesRepeatOutsideNamesWithTheirControlCharactersEscaped) {
  // Covers the forms a control character can take: a terminal title sequence begun by ESC and
  // ended by BEL, the code 0x9b once encoded in UTF-8 as c2 9b and once as a bare byte, and DEL.
  // The printable part, ]0;t, must come through unchanged.
  const std::string raw = "\x1b]0;t\x07\xc2\x9b\x9b\x7f",
                    shown = "\\x1b]0;t\\x07\\xc2\\x9b\\x9b\\x7f";
  // The word is no key name, so the script is rejected with a message that repeats the file's
  // name. The directory made next does the same for the snapshot's name, as no picture can replace
  // it.
  writefile(root + "/bad" + raw + ".txt", "Bogus\n");
  std::filesystem::create_directory(root + "/shot" + raw + ".png");
  const std::string outside = root + "-out" + raw;
  std::filesystem::create_directory(outside);
  struct Case {
    std::string cwd;
    std::map<std::string, std::string> env;
    std::string message;
  } cases[] = {
      {work,
       {{"QMCFG_KEYS", root + "/none" + raw}},
       "cannot read the key script " + root + "/none" + shown + ":"},
      {work,
       {{"QMCFG_KEYS", root + "/bad" + raw + ".txt"}},
       root + "/bad" + shown + ".txt, line 1:"},
      {work,
       {{"QMCFG_SNAPSHOT", root + "/shot" + raw + ".png"}},
       "cannot write the snapshot " + root + "/shot" + shown + ".png:"},
      {outside, {}, "the current directory " + root + "-out" + shown + " is outside drive C:"},
  };
  for (const Case& c : cases) {
    const Outcome o = runin(root, c.cwd, c.env);
    EXPECT_EQ(o.status, 1) << o.stderrtext;
    EXPECT_NE(o.stderrtext.find(c.message), std::string::npos) << c.message << "\n" << o.stderrtext;
    // Looks at the whole output and not just at the name. Bytes from 0x80 to 0x9f fail too, so a
    // message holding UTF-8 text with such bytes would not pass here.
    for (const char b : o.stderrtext) {
      const auto u = static_cast<unsigned char>(b);
      EXPECT_TRUE(u == '\n' || (u >= 0x20 && u != 0x7f && (u < 0x80 || u > 0x9f)))
          << "a raw control byte " << int{u} << " in " << c.message;
    }
  }
  std::filesystem::remove(outside);
}

// Running without a script counts as success, status 0, whereas a script that runs out gives 3.
TEST_F(HeadlessRun, WithoutAKeyScriptTheFirstScreenIsShownAndTheRunSucceeds) {
  const Outcome o = runin(root, work, {{"QMCFG_SNAPSHOT", root + "/menu.png"}});
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(o.stderrtext, "");
  const ScreenPicture p = picture(root + "/menu.png");
  EXPECT_EQ(p.width, 640);
  EXPECT_GT(countrow(p, 0, 0x00aaaa), 1000) << "the title bar";
  EXPECT_FALSE(std::filesystem::exists(path("qm.cfg")));
}

TEST_F(HeadlessRun, ASnapshotThatCannotBeWrittenLeavesTheTargetAndFailsTheRun) {
  std::filesystem::create_directory(root + "/folder.png");
  ASSERT_EQ(mkfifo((root + "/fifo.png").c_str(), 0644), 0);
  // An empty snapshot leaves the variable unset; that case takes its picture from inside the
  // script. The last case has two failures at once, and the status 3 of the script wins over the 1
  // of the snapshot.
  struct Case {
    const char* what;
    std::string script;
    std::string snapshot;
    int status;
  } cases[] = {
      {"final snapshot over a folder", "\"A\" \"Y\"", root + "/folder.png", 1},
      {"snap over a FIFO", "snap " + root + "/fifo.png \"A\" \"Y\"", "", 1},
      {"a run out script keeps its status", "\"C\"", root + "/folder.png", 3},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> env;
    if (!c.snapshot.empty()) env["QMCFG_SNAPSHOT"] = c.snapshot;
    const Outcome o = run(c.script, env);
    EXPECT_EQ(o.status, c.status) << c.what << ": " << o.stderrtext;
    EXPECT_NE(o.stderrtext.find("not a regular file"), std::string::npos) << o.stderrtext;
    EXPECT_TRUE(std::filesystem::is_directory(root + "/folder.png")) << c.what;
    EXPECT_TRUE(std::filesystem::is_fifo(root + "/fifo.png")) << c.what;
  }
  // A temporary of a snapshot is recognised by the leading dot of its name in the target's folder.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(root))
    if (e.path().filename().string()[0] == '.') left.push_back(e.path().filename());
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(left.empty()) << "a snapshot temporary was left: " << left.front();
}

// A file size limit is a full disk that the kernel reports by a signal: the run must still end
// with its own message and status, the old picture and no temporary left.
TEST_F(HeadlessRun, ASnapshotPastTheFileSizeLimitFailsTheRunAndKeepsTheOldPicture) {
  const std::string target = root + "/shot.png";
  ASSERT_EQ(runin(root, work, {{"QMCFG_SNAPSHOT", target}}).status, 0);
  const std::string before = readfile(target);
  // The limit below is four blocks, 2048 or 4096 bytes depending on whether the shell counts in
  // units of 512 or 1024. The picture has to be larger than either, or the second run would
  // succeed.
  ASSERT_GT(before.size(), 4096u);
  // Going past the limit raises SIGXFSZ, which ends a process by default. Status 1 with the
  // message shows that the program turned it into an ordinary write error.
  const Outcome o = run("\"A\" \"Y\"\n", {{"QMCFG_SNAPSHOT", target}},
                        {"/bin/sh", "-c", "ulimit -f 4 && exec \"$0\""});
  EXPECT_EQ(o.status, 1) << o.stderrtext;
  EXPECT_NE(o.stderrtext.find("cannot write the snapshot " + target), std::string::npos)
      << o.stderrtext;
  EXPECT_EQ(readfile(target), before);
  for (const auto& e : std::filesystem::directory_iterator(root))
    EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
}

TEST_F(HeadlessRun, AQmCfgThatIsNoFileIsNeitherReadNorReplaced) {
  // With no writer at the other end, an ordinary open for reading would block for good, so the
  // program has to look at the file's type first.
  ASSERT_EQ(mkfifo(path("qm.cfg").c_str(), 0644), 0);
  const Outcome o = run("\"S\" snap " + root + "/failed.png Enter \"A\" \"Y\"\n");
  EXPECT_EQ(o.status, 0) << o.stderrtext;  // neither start-up nor the save hangs
  EXPECT_TRUE(std::filesystem::is_fifo(path("qm.cfg")));
  EXPECT_GT(countrow(picture(root + "/failed.png"), 11, vgared), 400) << "the failure pop-up";
  EXPECT_TRUE(leftovertemporaries(work).empty());
}

// The save puts a new file in place of the old one, so mode, owner and group do not carry over by
// themselves and have to be copied.
TEST_F(HeadlessRun, SavingNeverTouchesAnotherFileAndKeepsThePermissionsOwnerAndGroup) {
  const std::string own = "0badf00d.$$$";  // a name of the temporaries' form
  writefile(path(own), "the user's own");
  chmod(path(own).c_str(), 0444);
  writefile(path("qm.cfg"), configfile("C:\\OLD\\", vgadefaults()));
  // An unusual mode on purpose: a file created under a common umask would not come out as 0604.
  chmod(path("qm.cfg").c_str(), 0604);
  // Run as root (sudo) in a user's folder, the user keeps the file.
  const bool asroot = geteuid() == 0;
  // Only root can give a file away. For an ordinary user the owner is the same before and after,
  // so there is nothing to compare.
  if (asroot) {
    ASSERT_EQ(chown(path("qm.cfg").c_str(), 65534, 65534), 0);
  }
  const Outcome o = run("\"H\" \"D:\\NEW\" Enter \"S\"\n");
  ASSERT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(readfile(path("qm.cfg")), configfile("D:\\NEW\\", vgadefaults()));
  EXPECT_EQ(readfile(path(own)), "the user's own");
  struct stat st;
  ASSERT_EQ(stat(path("qm.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (asroot) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  // The user's file has the form of a temporary, so it must turn up in this list, and alone.
  EXPECT_EQ(leftovertemporaries(work), std::vector<std::string>{own});
}

TEST_F(HeadlessRun, SeveralCopiesSavingInOneFolderAllSucceed) {
  constexpr int copies = 8;
  std::set<std::string> written;
  for (int i = 0; i < copies; ++i)
    written.insert(configfile("D:\\" + std::to_string(i) + "\\", vgadefaults()));
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < copies; ++i) {
    const std::string keys = root + "/keys" + std::to_string(i) + ".txt";
    writefile(keys, "\"H\" \"D:\\" + std::to_string(i) + "\" Enter \"S\"\n");
    children.push_back(std::make_unique<Child>(
        std::vector<std::string>{qmcfgbinary()},
        std::map<std::string, std::string>{
            {"QMCFG_FRONTEND", "headless"}, {"QMCFG_KEYS", keys}, {"QMCFG_DOS_ROOT", root}},
        work, root + "/stderr" + std::to_string(i) + ".txt"));
  }
  // Waiting starts after the last program has been launched, so that the saves can overlap.
  for (auto& c : children) {
    const Outcome o = c->wait();
    EXPECT_EQ(o.status, 0) << o.stderrtext;
  }
  EXPECT_EQ(written.count(readfile(path("qm.cfg"))), 1u) << "one whole file of one copy";
  EXPECT_TRUE(leftovertemporaries(work).empty());
}

TEST_F(HeadlessRun, TheEditorOverwritesWithoutLengtheningAndTakesNoControlBytes) {
  // The first key typed replaces the text offered. In the first case Ins switches to overwriting,
  // x takes the place of c to give abx, and Home with Del removes the a, leaving bx; the save adds
  // the backslash.
  struct Case {
    const char* keys;
    const char* saved;
  } cases[] = {
      {"\"abc\" Ins Home Right Right \"x\" Home Del Enter", "bx\\"},
      {"\"abc\" Ins End Left \"x\" Backspace Enter", "ab\\"},
      {"\"a\" Tab Ctrl-J Ctrl-A \"b\" Enter", "ab\\"},
      // Backspace takes 가 whole, so the backslash stands alone.
      {"\"C:\\DIR가\" Backspace Enter", "C:\\DIR\\"},
  };
  for (const Case& c : cases) {
    // Without this the next case would be offered the directory saved by the one before.
    std::filesystem::remove(path("qm.cfg"));
    const Outcome o = run(std::string("\"H\" ") + c.keys + " \"S\"\n");
    ASSERT_EQ(o.status, 0) << o.stderrtext;
    EXPECT_EQ(readfile(path("qm.cfg")), configfile(c.saved, vgadefaults())) << c.keys;
  }
}

// A Korean character is one in the field: the cursor, Left, Right, Backspace, Delete and overwrite
// never stop inside it, so what is saved is valid Johab holding exactly the characters typed.
TEST_F(HeadlessRun, TheHelpFieldEditsAKoreanCharacterAsOne) {
  // Overwriting works in whole characters: 한 needs two bytes and takes both a and b of abc,
  // leaving 한c. Over a한b, 글 would cover the a and half of 한, so all of 한 goes and 글b remains. In
  // the last case 18 syllables and abc make 36 + 3 = 39 bytes.
  struct Case {
    const char* keys;  // after "H"
    const char* saved;
  } cases[] = {
      // The field offers the current directory, C:\QM.
      {"End \"도\" Left \"4\" Enter", "C:\\QM4도\\"},
      {"End \"도\" Left \"가\" Enter", "C:\\QM가도\\"},
      {"\"가나다\" Left Left Backspace Enter", "나다\\"},
      {"\"가나다\" Home Right Del Enter", "가다\\"},
      {"\"가나다\" Home Ins \"x\" Right \"y\" Enter", "x나y\\"},
      {"\"abc\" Home Ins \"한\" Enter", "한c\\"},
      {"\"a한b\" Home Ins \"글\" Enter", "글b\\"},
      {"\"가\\\" Left Left \"D:\" Enter", "D:가\\"},
      // Insert mode grows the text to 39 bytes: a last character that would not fit is dropped.
      {"\"도움말도움말도움말도움말도움말도움말ab\" \"c\" \"말\" Enter",
       "도움말도움말도움말도움말도움말도움말abc\\"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path("qm.cfg"));
    const Outcome o = run(std::string("\"H\" ") + c.keys + " \"S\"\n");
    ASSERT_EQ(o.status, 0) << o.stderrtext;
    const std::string saved = readfile(path("qm.cfg"));
    EXPECT_EQ(saved, configfile(johabkeepingascii(c.saved), vgadefaults())) << c.keys;
  }
}

// A seeded storm of random keys through key scripts, a few thousand in all over many runs, each
// run editing the field several times and saving: every save is valid Johab, and every
// character in it is one that was typed or offered (none made of the halves of two).
TEST_F(HeadlessRun, EverySaveOfASeededKeyStormIsValidJohabOfTheCharactersTyped) {
  const std::vector<std::string> syllables = {"도", "움", "말", "가", "한", "뷁"};
  const std::vector<std::string> editing = {"Left",      "Right", "Home", "End",
                                            "Backspace", "Del",   "Ins",  "Ctrl-Y"};
  const std::string ascii = "abcXYZ019:. ";
  std::set<std::string> allowed = {"\\", "C", ":", "Q", "M"};  // the offered C:\QM
  for (const std::string& k : syllables) allowed.insert(k);
  for (const char c : ascii) allowed.insert(std::string(1, c));
  // A fixed seed makes a failure repeatable with the same standard library. The distributions used
  // below may give other numbers in another library, which is why the failure messages print the
  // script.
  std::mt19937 random(20270104);
  const auto pick = [&](const auto& from) { return from[random() % from.size()]; };
  int keys = 0;
  // Goes on until 3000 keys have been made; with at most 4 * 40 keys in a run that takes at least
  // 19 runs. The counter hides the fixture's method of the same name, hence this->run below.
  for (int run = 0; keys < 3000; ++run) {
    std::string script;
    for (int field = 0; field < 4; ++field) {
      script += "\"H\"";
      for (int i = std::uniform_int_distribution<int>(1, 40)(random); i > 0; --i, ++keys) {
        // Three in ten keys are Korean syllables, three in ten ASCII and four in ten editing keys,
        // so the cursor often lands between characters of different width.
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind < 3)
          script += " \"" + pick(syllables) + "\"";
        else if (kind < 6)
          script += " \"" + std::string(1, pick(ascii)) + "\"";
        else
          script += " " + pick(editing);
      }
      // About one edit in eight is given up with Esc, and the others are accepted and become the
      // text offered to the next one.
      script += random() % 8 ? " Enter\n" : " Esc\n";
    }
    std::filesystem::remove(path("qm.cfg"));
    const Outcome o = this->run(script + "\"S\"\n");
    ASSERT_EQ(o.status, 0) << o.stderrtext << script;
    const std::string saved = readfile(path("qm.cfg"));
    // Must hold before the field is cut out, as substr throws when it starts past the end of a
    // short file.
    ASSERT_EQ(saved.size(), configfile("", vgadefaults()).size()) << script;
    const std::string field = saved.substr(configheader().size(), 80);
    const std::string dir = field.substr(0, field.find('\0'));
    std::string utf8;
    ASSERT_TRUE(utf8of(dir, &utf8)) << "run " << run << " saved no valid Johab:\n" << script;
    // Two halves of different syllables can form a third that is valid Johab, which the conversion
    // above would accept. So the text is also checked character by character, the length taken
    // from the lead byte: 가 begins with 0xea, below 0xf0, and has three bytes.
    for (std::size_t i = 0; i < utf8.size();) {
      const auto b = static_cast<uint8_t>(utf8[i]);
      const std::size_t n = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
      EXPECT_TRUE(allowed.count(utf8.substr(i, n)))
          << "run " << run << " saved " << utf8.substr(i, n) << ":\n"
          << script;
      i += n;
    }
  }
}

TEST_F(HeadlessRun, KeyScriptsAreFilesOrFifosOfText) {
  // A FIFO fed by another program.
  const std::string fifo = root + "/keys.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Opening a FIFO for writing blocks until someone opens it for reading, so the writer needs a
  // thread of its own while this one starts qmcfg.
  std::thread writer([&] { writefile(fifo, "\"H\" \"D:\\FIFO\" Enter \"S\"\n"); });
  Outcome o = runin(root, work, {{"QMCFG_KEYS", fifo}});
  writer.join();
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(readfile(path("qm.cfg")), configfile("D:\\FIFO\\", vgadefaults()));

  // The length is given because the literal contains a NUL, at which the string would otherwise
  // end: six bytes for the first line and five for the second.
  writefile(root + "/nul.txt", std::string("Enter\n\"S\0\"\n", 11));
  // /dev/zero has no end, so it must be refused by its type before any attempt to read it whole.
  struct Case {
    std::string keys;
    std::string message;
  } cases[] = {
      {"/dev/zero",
       "cannot read the key script /dev/zero: it is neither a regular file nor a FIFO"},
      {root + "/nul.txt", root + "/nul.txt, line 2: a NUL byte"},
  };
  for (const Case& c : cases) {
    o = runin(root, work, {{"QMCFG_KEYS", c.keys}});
    EXPECT_EQ(o.status, 1) << c.keys;
    EXPECT_NE(o.stderrtext.find(c.message), std::string::npos) << o.stderrtext;
  }
  // Without quotes the letters are one key name of 1000 characters. The message must cut it to 40
  // and stay under 200 bytes in all, so that a wrong file given as a script does not flood the
  // terminal.
  o = run(std::string(1000, 'Q') + "\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.stderrtext.find("unknown key name \"" + std::string(40, 'Q') + "...\""),
            std::string::npos);
  EXPECT_LT(o.stderrtext.size(), 200u) << o.stderrtext;
}

}  // namespace
