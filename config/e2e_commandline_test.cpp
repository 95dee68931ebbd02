// qmcfg's command line, on the real binary: --help and --version answer and end the program;
// a FOLDER or a qm.cfg FILE is where the program runs; each option beats its QMCFG_* variable;
// whatever is not understood is refused, with its reason, before the modelled PC starts.
#include <gtest/gtest.h>

#include "config/testing/e2e_support.h"

namespace {

using namespace e2e;

class CommandLine : public QmcfgTest {
 protected:
  void SetUp() override {
    QmcfgTest::SetUp();
    lab = work + "/lab";
    std::filesystem::create_directory(lab);
  }
  // Runs qmcfg in C:\QM with the arguments; a run that starts saves at once (key "S").
  Outcome runwith(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), qmcfgbinary());
    writefile(root + "/save.txt", "\"S\"\n");
    env.emplace("QMCFG_FRONTEND", "headless");
    env.emplace("QMCFG_DOS_ROOT", root);
    env.emplace("QMCFG_KEYS", root + "/save.txt");
    env.emplace("LC_ALL", "C");  // the texts below are the program's own, untranslated
    Child c(args, env, work, root + "/stderr.txt", root + "/stdout.txt");
    const Outcome o = c.wait();
    out = readfile(root + "/stdout.txt");
    return o;
  }
  // The qm.cfg files anywhere on drive C:, by host path.
  std::vector<std::string> configfiles() const {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.path().filename() == "qm.cfg" || e.path().filename() == "QM.CFG")
        v.push_back(e.path().string());
    return v;
  }
  // What a save straight from the main menu writes: the current directory as the help
  // directory, and the built-in colours.
  static std::string savedin(const std::string& dosdir) {
    return configfile(dosdir.back() == '\\' ? dosdir : dosdir + "\\", vgadefaults());
  }
  std::string out, lab;
};

TEST_F(CommandLine, HelpNamesEveryOptionBesideItsVariableTheKeysAndTheExitStatuses) {
  const Outcome o = runwith({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.stderrtext, "");
  EXPECT_EQ(out.rfind("Usage: qmcfg [OPTION]... [FOLDER | FILE]\n", 0), 0u) << out;
  const std::pair<const char*, const char*> options[] = {
      {"--adapter=vga|hercules", "QMCFG_ADAPTER"},
      {"--frontend=window|headless", "QMCFG_FRONTEND"},
      {"--keys=FILE", "QMCFG_KEYS"},
      {"--snapshot=FILE", "QMCFG_SNAPSHOT"},
      {"--scale=N", "QMCFG_SCALE"},
      {"--dos-root=DIR", "QMCFG_DOS_ROOT"},
      {"--headless", "--frontend=headless"},
  };
  for (const auto& [option, variable] : options) {
    const size_t at = out.find("\n  " + std::string(option) + " ");
    ASSERT_NE(at, std::string::npos) << option;
    const std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(variable), std::string::npos) << line;
  }
  for (const char* word :
       {"--help", "--version", "Keys:", "Esc", "Exit status:", "3 the key script ran out"})
    EXPECT_NE(out.find(word), std::string::npos) << word;
  EXPECT_EQ(configfiles(), std::vector<std::string>{});
}

TEST_F(CommandLine, VersionPrintsTheVersion) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"--version", "nowhere"}}) {
    const Outcome o = runwith(args);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(out, "qmcfg " QMCFG_VERSION "\n");
    EXPECT_EQ(o.stderrtext, "");
  }
}

TEST_F(CommandLine, AFolderOrAQmCfgFileIsWhereTheProgramRuns) {
  // A stored file with an empty help directory: the save writes the current directory.
  const std::string saved = configfile("", vgadefaults());
  struct Case {
    std::string arg;     // given in C:\QM
    std::string before;  // a file put there first, and its name
    std::string file;    // the file the save must leave, host path
    std::string dosdir;  // the current directory as DOS saw it
  };
  const Case cases[] = {
      {"lab", "", "/QM/lab/qm.cfg", "C:\\QM\\lab"},
      {"lab/", "", "/QM/lab/qm.cfg", "C:\\QM\\lab"},
      {root + "/QM/lab", "", "/QM/lab/qm.cfg", "C:\\QM\\lab"},
      {".", "", "/QM/qm.cfg", "C:\\QM"},
      {"..", "", "/qm.cfg", "C:\\"},
      {"lab/qm.cfg", "lab/qm.cfg", "/QM/lab/qm.cfg", "C:\\QM\\lab"},
      {"qm.cfg", "qm.cfg", "/QM/qm.cfg", "C:\\QM"},
      // Any letter case, as the program itself finds it; the file keeps its name.
      {"lab/QM.CFG", "lab/QM.CFG", "/QM/lab/QM.CFG", "C:\\QM\\lab"},
  };
  for (const Case& c : cases) {
    if (!c.before.empty()) writefile(work + "/" + c.before, saved);
    const Outcome o = runwith({c.arg});
    EXPECT_EQ(o.status, 0) << c.arg << ": " << o.stderrtext;
    EXPECT_EQ(configfiles(), std::vector<std::string>{root + c.file}) << c.arg;
    EXPECT_EQ(readfile(root + c.file), savedin(c.dosdir)) << c.arg;
    std::filesystem::remove(root + c.file);
  }
}

TEST_F(CommandLine, AKoreanFolderIsOpenedAndSavedInJohab) {
  std::filesystem::create_directory(work + "/게임");
  const Outcome o = runwith({work + "/게임"});
  ASSERT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(readfile(work + "/게임/qm.cfg"), savedin("C:\\QM\\" + johabof("게임")));
}

TEST_F(CommandLine, WhatIsNotAFolderOrAQmCfgIsRefusedWithItsReason) {
  writefile(lab + "/notes.txt", "notes");
  std::filesystem::create_directory(lab + "/foreign");
  writefile(lab + "/foreign/qm.cfg", "QM CONFIGURATION FILE.\r\n");  // cut before its end
  std::filesystem::create_directory(lab + "/empty");
  writefile(lab + "/empty/QM.cfg", "");
  std::filesystem::create_directory(lab + "/fifo");
  ASSERT_EQ(mkfifo((lab + "/fifo/qm.cfg").c_str(), 0644), 0);
  std::filesystem::create_directory(lab + "/shut");
  writefile(lab + "/shut/qm.cfg", configfile("C:\\", vgadefaults()));
  const bool root_reads_all = geteuid() == 0;
  chmod((lab + "/shut/qm.cfg").c_str(), 0);
  struct Case {
    std::string arg, message;
  };
  const std::string notqmcfg =
      "\" is not a qm.cfg file (it does not begin with \"QM "
      "CONFIGURATION FILE.\")\n";
  std::vector<Case> cases = {
      {"nowhere", "qmcfg: cannot open \"nowhere\": No such file or directory\n"},
      {"lab/notes.txt/qm.cfg", "qmcfg: cannot open \"lab/notes.txt/qm.cfg\": Not a directory\n"},
      {"lab/notes.txt", "qmcfg: \"lab/notes.txt\" is neither a folder nor a file named qm.cfg\n"},
      {"lab/foreign/qm.cfg", "qmcfg: \"lab/foreign/qm.cfg" + notqmcfg},
      {"lab/empty/QM.cfg", "qmcfg: \"lab/empty/QM.cfg" + notqmcfg},
      {"lab/fifo/qm.cfg", "qmcfg: \"lab/fifo/qm.cfg\" is not a regular file\n"},
      {"/dev/null", "qmcfg: \"/dev/null\" is neither a folder nor a file named qm.cfg\n"},
      {"no\x1b[2Jwhere", "qmcfg: cannot open \"no\\x1b[2Jwhere\": No such file or directory\n"},
  };
  if (!root_reads_all)
    cases.push_back(
        {"lab/shut/qm.cfg", "qmcfg: cannot read \"lab/shut/qm.cfg\": Permission denied\n"});
  for (const Case& c : cases) {
    const Outcome o = runwith({c.arg});
    EXPECT_EQ(o.status, 1) << c.arg;
    EXPECT_EQ(o.stderrtext, c.message);
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(readfile(lab + "/foreign/qm.cfg"), "QM CONFIGURATION FILE.\r\n");
  EXPECT_EQ(readfile(lab + "/empty/QM.cfg"), "");
  chmod((lab + "/shut/qm.cfg").c_str(), 0644);
  EXPECT_EQ(readfile(lab + "/shut/qm.cfg"), configfile("C:\\", vgadefaults()));
  EXPECT_FALSE(std::filesystem::exists(work + "/qm.cfg"));
}

TEST_F(CommandLine, AFolderOutsideDriveCIsRefusedAsTheCurrentDirectoryIs) {
  const std::string outside = root + "-outside";
  std::filesystem::create_directory(outside);
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string message;
  };
  const Case cases[] = {
      {{outside}, {}, "the current directory " + outside + " is outside drive C: (QMCFG_DOS_ROOT="},
      // --dos-root beats QMCFG_DOS_ROOT: the folder C:\QM lies outside lab.
      {{"--dos-root=" + lab, "."}, {}, "the current directory " + work + " is outside drive C:"},
      {{"--dos-root=lab", "."}, {}, "the current directory " + work + " is outside drive C:"},
      {{"--dos-root=/nowhere", "lab"}, {}, "QMCFG_DOS_ROOT=/nowhere is not a directory"},
  };
  for (const Case& c : cases) {
    const Outcome o = runwith(c.args, c.env);
    EXPECT_EQ(o.status, 1) << c.message;
    EXPECT_NE(o.stderrtext.find(c.message), std::string::npos) << o.stderrtext;
  }
  EXPECT_EQ(configfiles(), std::vector<std::string>{});
  std::filesystem::remove(outside);
}

TEST_F(CommandLine, EachOptionBeatsItsVariable) {
  // --adapter: Hercules colours saved although the variable says vga.
  Outcome o = runwith({"--adapter=hercules", "lab"}, {{"QMCFG_ADAPTER", "vga"}});
  ASSERT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(readfile(lab + "/qm.cfg"), configfile("C:\\QM\\lab\\", herculesdefaults()));
  std::filesystem::remove(lab + "/qm.cfg");

  // --headless and --frontend=headless beat QMCFG_FRONTEND=window, which has no display here;
  // --frontend=window beats QMCFG_FRONTEND=headless and asks for one.
  for (const char* headless : {"--headless", "--frontend=headless"}) {
    o = runwith({headless, "lab"}, {{"QMCFG_FRONTEND", "window"}});
    EXPECT_EQ(o.status, 0) << headless << ": " << o.stderrtext;
    EXPECT_TRUE(std::filesystem::exists(lab + "/qm.cfg")) << headless;
    std::filesystem::remove(lab + "/qm.cfg");
  }
  o = runwith({"--frontend=window", "lab"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.stderrtext.find("DISPLAY"), std::string::npos) << o.stderrtext;
  EXPECT_FALSE(std::filesystem::exists(lab + "/qm.cfg"));

  // --keys and --snapshot: relative names mean the folder qmcfg was started in, not the one it
  // runs in; an empty --keys= is no key script even when the variable names one.
  writefile(work + "/quit.txt", "\"A\" \"Y\"\n");
  o = runwith({"--keys=quit.txt", "--snapshot=end.png", "lab"},
              {{"QMCFG_SNAPSHOT", root + "/env.png"}});
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_FALSE(std::filesystem::exists(lab + "/qm.cfg")) << "quit.txt, not save.txt, was read";
  EXPECT_TRUE(std::filesystem::exists(work + "/end.png"));
  EXPECT_FALSE(std::filesystem::exists(lab + "/end.png"));
  EXPECT_FALSE(std::filesystem::exists(root + "/env.png"));
  o = runwith({"--keys=", "lab"});
  EXPECT_EQ(o.status, 0) << o.stderrtext;  // the first screen, then the end
  EXPECT_FALSE(std::filesystem::exists(lab + "/qm.cfg"));

  // --scale: a bad variable does not matter when the option is given; a bad option is named.
  o = runwith({"--scale=2", "lab"}, {{"QMCFG_SCALE", "99"}});
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  std::filesystem::remove(lab + "/qm.cfg");
  o = runwith({"--scale=99", "lab"}, {{"QMCFG_SCALE", "2"}});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.stderrtext, "qmcfg: --scale=99 is not understood; use a whole number from 1 to 8\n");
  o = runwith({"--adapter=cga"});
  EXPECT_EQ(o.stderrtext, "qmcfg: --adapter=cga is not understood; use vga or hercules\n");
  EXPECT_EQ(configfiles(), std::vector<std::string>{});
}

TEST_F(CommandLine, UnknownOptionsAndExtraArgumentsAreRefusedByName) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--helps"}, "qmcfg: unknown option \"--helps\" (see qmcfg --help)\n"},
      {{"--he"}, "qmcfg: unknown option \"--he\" (see qmcfg --help)\n"},  // --help or --headless
      {{"-h"}, "qmcfg: unknown option \"-h\" (see qmcfg --help)\n"},
      {{"lab", "--bogus=1"}, "qmcfg: unknown option \"--bogus=1\" (see qmcfg --help)\n"},
      {{"--help", "--x\x1b[2J"}, "qmcfg: unknown option \"--x\\x1b[2J\" (see qmcfg --help)\n"},
      {{"--headless=yes"}, "qmcfg: the option --headless takes no value (see qmcfg --help)\n"},
      {{"--scale"}, "qmcfg: the option --scale needs a value (--scale=...; see qmcfg --help)\n"},
      {{"lab", "lab"},
       "qmcfg: unexpected argument \"lab\"; qmcfg opens one folder or qm.cfg file (see qmcfg "
       "--help)\n"},
      {{"lab",
        "\x9b"
        "2J"},
       "qmcfg: unexpected argument \"\\x9b2J\"; qmcfg opens one folder or qm.cfg file (see "
       "qmcfg --help)\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = runwith(c.args);
    EXPECT_EQ(o.status, 1) << c.message;
    EXPECT_EQ(out, "") << c.message;
    EXPECT_EQ(o.stderrtext, c.message);
  }
  EXPECT_EQ(configfiles(), std::vector<std::string>{});
  // After --, what looks like an option is a folder.
  std::filesystem::create_directory(work + "/--lab");
  const Outcome o = runwith({"--", "--lab"});
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(readfile(work + "/--lab/qm.cfg"), savedin("C:\\QM\\--lab"));
}

// The window's title names the folder and its DOS path, in either locale (UTF-8 in
// _NET_WM_NAME, or the same bytes in WM_NAME), as the window manager shows it.
TEST_F(CommandLine, TheWindowTitleNamesTheFolder) {
  const std::string xvfbrun = findprogram("xvfb-run");
  if (xvfbrun.empty()) GTEST_SKIP() << "needs xvfb-run";
  const std::string xdrive = std::string(QM_BINARY_DIR) + "/qmcfg_xdrive";
  const std::string title = "qmcfg \u2014 lab (C:\\QM\\lab)";
  // The desktop libraries SDL loads keep memory a sanitized build cannot attribute.
  const char* asan = std::getenv("ASAN_OPTIONS");
  for (const char* locale : {"C", "C.UTF-8"}) {
    // A window that never shows the title is closed from here, so that nothing is left running.
    const std::string script = "'" + qmcfgbinary() + "' lab & pid=$!; '" + xdrive + "' window '" +
                               title + "' close gone; status=$?; [ $status = 0 ] || kill $pid; " +
                               "wait $pid; exit $status";
    // Display numbers from one of this process's own, so that parallel tests rarely meet.
    const std::string firstdisplay = std::to_string(200 + getpid() % 600);
    Child c({xvfbrun, "-a", "-n", firstdisplay, "-s", "-screen 0 1024x768x24 -nolisten tcp", "sh",
             "-c", script},
            {{"QMCFG_FRONTEND", "window"},
             {"QMCFG_DOS_ROOT", root},
             {"QMCFG_SCALE", "1"},
             {"LC_ALL", locale},
             {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/no-bus"},
             {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}},
            work, root + "/stderr.txt");
    const Outcome o = c.wait(std::chrono::seconds(90));
    EXPECT_EQ(o.status, 0) << locale << ": " << o.stderrtext;
  }
  EXPECT_EQ(configfiles(), std::vector<std::string>{});  // closing the window cancels
}

}  // namespace
