// qmcfg's command line, on the real binary: --help and --version answer and end the program;
// any other argument is refused before the modelled PC or a window starts.
#include <gtest/gtest.h>

#include "config/testing/e2e_support.h"

namespace {

using namespace e2e;

class CommandLine : public QmcfgTest {
 protected:
  Outcome runwith(std::vector<std::string> args) {
    args.insert(args.begin(), qmcfgbinary());
    // A headless run would end quietly at its first screen: these must end before it.
    Child c(args, {{"QMCFG_FRONTEND", "headless"}, {"QMCFG_DOS_ROOT", root}}, work,
            root + "/stderr.txt", root + "/stdout.txt");
    const Outcome o = c.wait();
    out = readfile(root + "/stdout.txt");
    return o;
  }
  std::string out;
};

TEST_F(CommandLine, HelpNamesTheSettingsTheKeysAndTheExitStatuses) {
  const Outcome o = runwith({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.stderrtext, "");
  EXPECT_EQ(out.rfind("Usage: qmcfg [--help | --version]\n", 0), 0u) << out;
  for (const char* word :
       {"QMCFG_ADAPTER", "QMCFG_FRONTEND", "QMCFG_KEYS", "QMCFG_SNAPSHOT", "QMCFG_SCALE",
        "QMCFG_DOS_ROOT", "Keys:", "Esc", "Exit status:", "3 the key script ran out"})
    EXPECT_NE(out.find(word), std::string::npos) << word;
  EXPECT_FALSE(std::filesystem::exists(path("qm.cfg")));
}

TEST_F(CommandLine, VersionPrintsTheVersion) {
  const Outcome o = runwith({"--version"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(out, "qmcfg " QMCFG_VERSION "\n");
  EXPECT_EQ(o.stderrtext, "");
}

TEST_F(CommandLine, AnyOtherArgumentIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the argument the message quotes
  };
  const Case cases[] = {
      {{"-h"}, "-h"},
      {{"--helps"}, "--helps"},
      {{"qm.cfg"}, "qm.cfg"},
      {{""}, ""},
      {{"--help", "--version"}, "--version"},
      {{"--version", "x"}, "x"},
  };
  for (const Case& c : cases) {
    const Outcome o = runwith(c.args);
    EXPECT_EQ(o.status, 1) << c.named;
    EXPECT_EQ(out, "") << c.named;
    EXPECT_EQ(o.stderrtext.rfind("qmcfg: unexpected argument \"" + c.named + "\"", 0), 0u)
        << o.stderrtext;
    EXPECT_NE(o.stderrtext.find("qmcfg --help"), std::string::npos) << o.stderrtext;
    EXPECT_FALSE(std::filesystem::exists(path("qm.cfg")));
  }
}

}  // namespace
