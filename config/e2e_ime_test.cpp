// qmcfg with a real Hangul input method: a private X server (Xvfb), a private D-Bus session and
// ibus-daemon with the Hangul engine (2-set), all started and ended here, nothing left running.
// Keys are typed through xdotool in Hangul mode; qmcfg_xdrive waits for each screen, which a
// headless run of the same text shows (the syllable being composed is drawn as the cursor shows
// a character, so "도움" Left Left is what composing 움 after 도 looks like). Run with the engine's
// event forwarding on (its default) and off.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "config/testing/e2e_support.h"

namespace {

using namespace e2e;

std::string xdrivebinary() {
  return std::string(QM_BINARY_DIR) + "/qmcfg_xdrive";
}

// Waits until `test` holds, for up to 30 s.
template <typename Test>
bool waitfor(Test test) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!test()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The processes whose environment names `home` as their home: everything the desktop started
// for this test, whoever's child it became.
std::set<pid_t> processesof(const std::string& home) {
  std::set<pid_t> found;
  const std::string wanted = "HOME=" + home;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string env = readfile(entry.path().string() + "/environ");
    for (std::size_t at = 0; at < env.size(); at = env.find('\0', at) + 1) {
      if (env.compare(at, wanted.size() + 1, wanted + '\0') == 0 ||
          (env.compare(at, wanted.size(), wanted) == 0 && at + wanted.size() == env.size()))
        found.insert(std::stoi(name));
      if (env.find('\0', at) == std::string::npos) break;
    }
  }
  return found;
}

// One desktop session of its own: the X server, the session bus and the input method, each in a
// process group of its own so that whatever it starts ends with it.
class Desktop {
 public:
  bool start(const std::string& dir, bool forwarding, std::string* why) {
    dir_ = dir;
    home_ = dir + "/home";
    std::filesystem::create_directories(home_ + "/.config/glib-2.0/settings");
    std::filesystem::create_directories(dir + "/run");
    std::filesystem::permissions(dir + "/run", std::filesystem::perms::owner_all);
    // The engine's settings through GLib's key file: Hangul mode from the start, the Hangul key
    // always turning it on (so that every step can make sure of it), and forwarding as asked.
    writefile(home_ + "/.config/glib-2.0/settings/keyfile",
              "[org/freedesktop/ibus/engine/hangul]\n"
              "hangul-keyboard='2'\n"
              "initial-input-mode='hangul'\n"
              "switch-keys='Shift+space'\n"
              "on-keys='Hangul'\n"
              "use-event-forwarding=" +
                  std::string(forwarding ? "true" : "false") + "\n");
    // The server picks a free display number itself and writes it down (fd 3 of its own).
    int fds[2];
    if (pipe(fds) != 0) return fail("no pipe", why);
    xvfb_ = launch({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                   "xvfb", fds[1]);
    close(fds[1]);
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(fds[0], &c, 1) == 1) line += c;
    close(fds[0]);
    if (line.find('\n') == std::string::npos) return fail("Xvfb did not start", why);
    display_ = ":" + std::to_string(std::atoi(line.c_str()));
    bus_ = "unix:path=" + dir + "/bus";
    dbus_ = launch({"dbus-daemon", "--session", "--nofork", "--address=" + bus_}, "dbus");
    if (!waitfor([&] { return std::filesystem::exists(dir + "/bus"); }))
      return fail("dbus-daemon did not start", why);
    ibus_ = launch({"ibus-daemon", "--panel=disable", "--daemonize=no"}, "ibus");
    // The engine is chosen once the daemon answers.
    if (!waitfor([&] { return run({"ibus", "engine", "hangul"}) == 0; }))
      return fail("ibus-daemon did not take the Hangul engine", why);
    return true;
  }

  // Ends every process group it started, the input method first.
  void stop() {
    for (pid_t* p : {&ibus_, &dbus_, &xvfb_}) {
      if (*p <= 0) continue;
      kill(-*p, SIGTERM);
      waitpid(*p, nullptr, 0);
      *p = -1;
    }
    // What the daemons started and left behind goes too; a test that finds any fails.
    waitfor([&] { return processesof(home_).empty(); });
    for (pid_t p : processesof(home_)) kill(p, SIGKILL);
  }
  ~Desktop() { stop(); }

  std::map<std::string, std::string> env() const {
    return {{"DISPLAY", display_},
            {"HOME", home_},
            {"XDG_CONFIG_HOME", home_ + "/.config"},
            {"XDG_CACHE_HOME", home_ + "/.cache"},
            {"XDG_RUNTIME_DIR", dir_ + "/run"},
            {"DBUS_SESSION_BUS_ADDRESS", bus_},
            {"GSETTINGS_BACKEND", "keyfile"},
            {"XMODIFIERS", "@im=ibus"},
            {"GTK_IM_MODULE", "ibus"},
            {"LANG", "C.UTF-8"}};
  }
  const std::string& home() const { return home_; }

  // A program of the session, waited for; its exit status.
  int run(std::vector<std::string> argv) {
    argv[0] = findprogram(argv[0]);
    Child c(argv, env(), dir_,
            dir_ + "/" + std::filesystem::path(argv[0]).filename().string() + ".err");
    return c.wait(std::chrono::seconds(30)).status;
  }

 private:
  // Starts a program in a process group of its own; `keep` becomes its fd 3.
  pid_t launch(std::vector<std::string> argv, const std::string& log, int keep = -1) {
    argv[0] = findprogram(argv[0]);
    std::vector<std::string> envs;
    for (const auto& [k, v] : env()) envs.push_back(k + "=" + v);
    if (const char* path = std::getenv("PATH")) envs.push_back(std::string("PATH=") + path);
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      // Ended with the test even when the test itself is ended before it can stop them.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::vector<char*> a, e;
      for (auto& s : argv) a.push_back(s.data());
      a.push_back(nullptr);
      for (auto& s : envs) e.push_back(s.data());
      e.push_back(nullptr);
      const int err = open((dir_ + "/" + log + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(err, 1);
      dup2(err, 2);
      if (keep >= 0) dup2(keep, 3);
      execve(a[0], a.data(), e.data());
      _exit(127);
    }
    setpgid(pid, pid);
    return pid;
  }
  bool fail(const std::string& what, std::string* why) {
    *why = what + " (logs in " + dir_ + ")";
    return false;
  }

  std::string dir_, home_, display_, bus_;
  pid_t xvfb_ = -1, dbus_ = -1, ibus_ = -1;
};

class InputMethod : public QmcfgTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    QmcfgTest::SetUp();
    for (const char* p : {"Xvfb", "dbus-daemon", "ibus-daemon", "ibus", "xdotool"})
      if (findprogram(p).empty()) GTEST_SKIP() << "needs " << p;
    if (!std::filesystem::exists("/usr/libexec/ibus-engine-hangul"))
      GTEST_SKIP() << "needs ibus-hangul";
    ASSERT_EQ(access(xdrivebinary().c_str(), X_OK), 0) << xdrivebinary() << " is not built";
  }

  // A headless run of `script` on a drive C: laid out like the window run's; "snap NAME" in the
  // script leaves the picture at reference(NAME).
  void runreference(const std::string& script) {
    const std::string drive = root + "/reference";
    std::filesystem::create_directories(drive + "/QM");
    writefile(drive + "/keys.txt", script);
    Child c({qmcfgbinary()},
            {{"QMCFG_FRONTEND", "headless"},
             {"QMCFG_KEYS", drive + "/keys.txt"},
             {"QMCFG_DOS_ROOT", drive}},
            drive + "/QM", drive + "/stderr.txt");
    const Outcome o = c.wait();
    ASSERT_EQ(o.status, 0) << o.stderrtext;
  }
  std::string reference(const std::string& name) const { return root + "/reference/" + name; }

  // qmcfg_xdrive's commands, or xdotool's ("xdotool" first), on the session's display.
  int drive(std::vector<std::string> commands) {
    if (commands[0] == "xdotool")
      commands[0] = findprogram("xdotool");
    else
      commands.insert(commands.begin(), xdrivebinary());
    Child c(commands, desktop.env(), work, root + "/drive.err");
    const Outcome o = c.wait(std::chrono::seconds(120));
    if (o.status != 0) ADD_FAILURE() << commands.back() << ": " << o.stderrtext;
    return o.status;
  }
  // Waits until the window shows the picture.
  int seen(const std::string& png) { return drive({"window", "qmcfg", "picture", png}); }
  // Types keys one at a time, each sent when the one before was taken by the window.
  void keys(const std::string& names) {
    std::vector<std::string> c = {"xdotool", "key", "--delay", "60"};
    for (std::size_t at = 0; at < names.size();) {
      const std::size_t end = std::min(names.find(' ', at), names.size());
      c.push_back(names.substr(at, end - at));
      at = end + 1;
    }
    drive(c);
  }

  Desktop desktop;
};

TEST_P(InputMethod, HangulComposesInTheFieldOnlyAndEveryKeyArrivesAfterItsText) {
  const bool forwarding = GetParam();
  const std::string r = root + "/reference/";
  // The screens a person sees: the field, composing 움 after 도, the menu after Enter, the field
  // offered 도움말, composing 마 (ㄹ taken back), and the menu after the last edit.
  ASSERT_NO_FATAL_FAILURE(
      runreference("\"H\" snap " + r + "field.png \"도움\" Left Left snap " + r +
                   "composing.png Right Right "
                   "\"말:\\\" Enter snap " +
                   r + "menu.png \"H\" snap " + r + "offered.png \"도움마\" Left Left snap " + r +
                   "takenback.png Right Right Backspace Backspace \"ㅁ\" Enter snap " + r +
                   "menu2.png \"S\"\n"));
  std::string why;
  ASSERT_TRUE(desktop.start(root + "/desktop", forwarding, &why)) << why;
  Child qmcfg(
      {qmcfgbinary()},
      [&] {
        auto env = desktop.env();
        env["QMCFG_DOS_ROOT"] = root;
        env["QMCFG_SCALE"] = "1";
        const char* asan = std::getenv("ASAN_OPTIONS");
        env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
        return env;
      }(),
      work, root + "/qmcfg.err");
  // In the menu the input method has no say: the hot key opens the field in Hangul mode.
  ASSERT_EQ(drive({"window", "qmcfg"}), 0);
  keys("Hangul h");
  ASSERT_EQ(seen(r + "field.png"), 0);
  keys("Hangul e h d n a");
  EXPECT_EQ(seen(r + "composing.png"), 0) << "움 being composed at the cursor";
  // ':' and '\' commit 말 first (the engine hands them back), and Enter comes after them.
  keys("a k f colon backslash Return");
  EXPECT_EQ(seen(r + "menu.png"), 0);
  keys("h");
  EXPECT_EQ(seen(r + "offered.png"), 0) << "H in Hangul mode is still the hot key";
  // Backspace inside a syllable takes back its last jamo, each time one.
  keys("Hangul e h d n a a k f BackSpace");
  EXPECT_EQ(seen(r + "takenback.png"), 0);
  keys("BackSpace Return");
  EXPECT_EQ(seen(r + "menu2.png"), 0);
  // Esc with a syllable pending leaves the field as it was, and nothing reaches the menu.
  keys("h Hangul e h d n Escape");
  EXPECT_EQ(seen(r + "menu2.png"), 0);
  keys("s");
  const Outcome o = qmcfg.wait(std::chrono::seconds(60));
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(readfile(path("qm.cfg")), readfile(r + "QM/qm.cfg")) << "as the headless run saved it";
  EXPECT_EQ(readfile(path("qm.cfg")), configfile(johabof("도움ㅁ") + "\\", vgadefaults()));
  desktop.stop();
  EXPECT_TRUE(processesof(desktop.home()).empty()) << "the session left processes running";
}

INSTANTIATE_TEST_SUITE_P(EventForwarding, InputMethod, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "On" : "Off");
                         });

}  // namespace
