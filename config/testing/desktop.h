#pragma once
// A desktop of its own for the window tests: an X server (Xvfb), and as asked a window manager
// (openbox), a D-Bus session and ibus-daemon with the Hangul engine. Each runs in a process group
// of its own and dies with the test process, so that whatever it starts ends with it; stop()
// ends them all and whatever they left behind.
#include <sys/prctl.h>

#include <set>

#include "config/testing/e2e_support.h"

namespace e2e {

// Waits until `test` holds, for up to `cap`.
template <typename Test>
bool waitfor(Test test, std::chrono::seconds cap = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + cap;
  while (!test()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The processes whose environment names `home` as their home: everything the desktop started,
// whoever's child it became.
inline std::set<pid_t> processesof(const std::string& home) {
  std::set<pid_t> found;
  const std::string wanted = "HOME=" + home;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string env = readfile(entry.path().string() + "/environ");
    for (std::size_t at = 0; at < env.size();) {
      const std::size_t end = std::min(env.find('\0', at), env.size());
      if (env.compare(at, end - at, wanted) == 0) found.insert(std::stoi(name));
      at = end + 1;
    }
  }
  return found;
}

struct DesktopParts {
  std::string screen = "1280x1024x24";
  bool windowmanager = false;
  bool inputmethod = false;
  bool forwarding = true;  // the Hangul engine's event forwarding
};

class Desktop {
 public:
  // How long each part may take to come up: long, for a loaded machine, since only a part that
  // never comes up is a fault.
  static constexpr std::chrono::seconds kStartSeconds{120};

  bool start(const std::string& dir, const DesktopParts& parts, std::string* why) {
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
                  std::string(parts.forwarding ? "true" : "false") + "\n");
    // The server picks a free display number itself and writes it down (fd 3 of its own).
    int fds[2];
    if (pipe(fds) != 0) return fail("no pipe", why);
    groups_.push_back(launch(
        {"Xvfb", "-displayfd", "3", "-screen", "0", parts.screen, "-nolisten", "tcp", "-noreset"},
        "xvfb", fds[1]));
    close(fds[1]);
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(fds[0], &c, 1) == 1) line += c;
    close(fds[0]);
    if (line.find('\n') == std::string::npos) return fail("Xvfb did not start", why);
    display_ = ":" + std::to_string(std::atoi(line.c_str()));
    // Every part below is a client of the server: it must first take one.
    if (!waitfor([&] { return run({"xdotool", "getdisplaygeometry"}) == 0; }, kStartSeconds))
      return fail("Xvfb does not take clients", why);
    // Without a session of its own, SDL would have libdbus launch one that outlives the test.
    bus_ = "unix:path=" + dir + "/bus";
    if (parts.inputmethod) {
      groups_.push_back(
          launch({"dbus-daemon", "--session", "--nofork", "--address=" + bus_}, "dbus"));
      if (!waitfor([&] { return std::filesystem::exists(dir + "/bus"); }, kStartSeconds))
        return fail("dbus-daemon did not start", why);
      groups_.push_back(launch({"ibus-daemon", "--panel=disable", "--daemonize=no"}, "ibus"));
      // The engine is chosen once the daemon answers.
      if (!waitfor([&] { return run({"ibus", "engine", "hangul"}) == 0; }, kStartSeconds))
        return fail("ibus-daemon did not take the Hangul engine", why);
    }
    if (parts.windowmanager) {
      groups_.push_back(launch({"openbox", "--sm-disable"}, "openbox"));
      // It has taken the screen once it names its desktops. On a loaded machine it has been
      // seen to give up on the display at once: started again then.
      const auto up = [&] {
        int status;
        if (waitpid(groups_.back(), &status, WNOHANG) == groups_.back())
          groups_.back() = launch({"openbox", "--sm-disable"}, "openbox");
        return run({"xdotool", "get_num_desktops"}) == 0;
      };
      if (!waitfor(up, kStartSeconds)) return fail("openbox did not start", why);
    }
    return true;
  }

  // Ends every process group it started, the last started first.
  void stop() {
    for (auto p = groups_.rbegin(); p != groups_.rend(); ++p) {
      kill(-*p, SIGTERM);
      waitpid(*p, nullptr, 0);
    }
    groups_.clear();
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

  // A program of the session, waited for; its exit status, and what it wrote when asked.
  int run(std::vector<std::string> argv, std::string* out = nullptr) {
    argv[0] = findprogram(argv[0]);
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    Child c(argv, env(), dir_, dir_ + "/" + name + ".err", out ? dir_ + "/" + name + ".out" : "");
    const int status = c.wait(std::chrono::seconds(30)).status;
    if (out) *out = readfile(dir_ + "/" + name + ".out");
    return status;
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
  std::vector<pid_t> groups_;
};

// A test on a desktop of its own: the references a headless run makes, qmcfg in a window, and
// the tools that drive it (qmcfg_xdrive, xdotool).
class DesktopTest : public QmcfgTest {
 protected:
  void SetUp() override {
    QmcfgTest::SetUp();
    for (const char* p : {"Xvfb", "xdotool"})
      if (findprogram(p).empty()) GTEST_SKIP() << "needs " << p;
    ASSERT_EQ(access(xdrivebinary().c_str(), X_OK), 0) << xdrivebinary() << " is not built";
  }

  // qmcfg in a window of the desktop, at scale 1 unless `env` says otherwise.
  Child startqmcfg(std::map<std::string, std::string> env = {}) {
    for (const auto& [k, v] : desktop.env()) env.emplace(k, v);
    env["QMCFG_DOS_ROOT"] = root;
    env.emplace("QMCFG_SCALE", "1");
    // What SDL's desktop libraries keep is not qmcfg's to account for.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
    return Child({qmcfgbinary()}, env, work, root + "/qmcfg.err");
  }

  // qmcfg_xdrive's commands, or xdotool's ("xdotool" first), on the desktop's display; what
  // the program wrote goes to *out.
  int drive(std::vector<std::string> commands, std::string* out = nullptr) {
    if (commands[0] == "xdotool")
      commands[0] = findprogram("xdotool");
    else
      commands.insert(commands.begin(), xdrivebinary());
    Child c(commands, desktop.env(), work, root + "/drive.err", out ? root + "/drive.out" : "");
    const Outcome o = c.wait(std::chrono::seconds(120));
    if (o.status != 0) ADD_FAILURE() << commands.back() << ": " << o.stderrtext;
    if (out) *out = readfile(root + "/drive.out");
    return o.status;
  }
  // Waits until the window shows the picture (or it enlarged by a whole factor).
  int seen(const std::string& png) { return drive({"window", "qmcfg", "picture", png}); }
  // Types keys one at a time, each sent when the one before was taken by the window.
  void keys(const std::string& names) {
    std::vector<std::string> c = {"xdotool", "key", "--delay", "100"};
    for (std::size_t at = 0; at < names.size();) {
      const std::size_t end = std::min(names.find(' ', at), names.size());
      c.push_back(names.substr(at, end - at));
      at = end + 1;
    }
    drive(c);
  }

  Desktop desktop;
};

}  // namespace e2e
