// qmcfg in a real window: an X server without a screen (Xvfb), keys sent with xdotool.
#include <gtest/gtest.h>

#include "config/e2e_support.h"

namespace {

using namespace e2e;

// An Xvfb server on a display number it picks itself.
class VirtualDisplay {
 public:
  bool start(const std::string& xvfb) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 1);
      dup2(devnull, 2);
      const std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) return false;
    display_ = ":" + std::to_string(std::atoi(buf));
    return true;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

using WindowRun = QmcfgTest;

TEST_F(WindowRun, KeysSentToTheWindowSetAColourAndAKoreanHelpDirectoryAndSave) {
  const std::string xvfb = findprogram("Xvfb"), xdotool = findprogram("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
  VirtualDisplay x;
  ASSERT_TRUE(x.start(xvfb));
  std::map<std::string, std::string> env = {
      {"DISPLAY", x.display()}, {"QMCFG_DOS_ROOT", root}, {"QMCFG_SCALE", "1"}};
  // The desktop libraries that SDL loads, and unloads again when it closes, keep a little
  // memory that a sanitized build cannot attribute; the headless runs check qmcfg's own.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
  Child qmcfg({qmcfgbinary()}, env, work, root + "/qmcfg.err");

  auto xdo = [&](std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), xdotool);
    Child c(args, {{"DISPLAY", x.display()}}, work, root + "/xdotool.err", root + "/xdotool.out");
    const Outcome o = c.wait(std::chrono::seconds(20));
    if (out) *out = readfile(root + "/xdotool.out");
    return o.status;
  };
  std::string window;
  ASSERT_EQ(xdo({"search", "--sync", "--name", "^qmcfg$"}, &window), 0)
      << readfile(root + "/qmcfg.err");
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(xdo({"windowfocus", "--sync", window}), 0);
  EXPECT_EQ(xdo({"key", "--delay", "150", "c", "u", "m", "b", "Home", "Return", "Escape", "Escape",
                 "Escape", "h"}),
            0);
  EXPECT_EQ(xdo({"type", "--delay", "150", "D:\\도움말"}), 0);
  EXPECT_EQ(xdo({"key", "--delay", "150", "Return", "s"}), 0);
  const Outcome o = qmcfg.wait(std::chrono::seconds(30));
  ASSERT_EQ(o.status, 0) << o.stderrtext;
  std::vector<uint8_t> colours = vgadefaults();
  colours[0] = 0x00;
  // Hangul typed as text arrives as the Johab bytes of each syllable.
  EXPECT_EQ(readfile(path("qm.cfg")), configfile("D:\\" + johabof("도움말") + "\\", colours));
}

}  // namespace
