#pragma once
// Runs the real qmcfg binary for end-to-end tests: a scratch directory that becomes drive C:,
// a working directory inside it, the QMCFG_* variables of the run and a key script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "pc/dos/testing/scratchdrive.h"

extern char** environ;

namespace e2e {

inline std::string qmcfgbinary() {
  return std::string(QM_BINARY_DIR) + "/qmcfg";
}

inline std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void writefile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Looks a program up in PATH.
inline std::string findprogram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// A session bus address where no bus is.
inline std::string nosessionbus() {
  return "unix:path=/nonexistent/qmcfg-test-bus";
}

struct Outcome {
  int status = -1;  // exit status, or -1 when the run was killed
  std::string stderrtext;
};

// A child process with its own environment and working directory.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::map<std::string, std::string>& env,
        const std::string& cwd, const std::string& errpath, const std::string& outpath = {})
      : errpath_(errpath) {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
      const std::string s = *e;
      if (s.rfind("QMCFG_", 0) == 0 || s.rfind("DISPLAY=", 0) == 0 ||
          s.rfind("WAYLAND_DISPLAY=", 0) == 0 || s.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 ||
          env.count(s.substr(0, s.find('='))))
        continue;
      envs.push_back(s);
    }
    // A session bus only where the test gives one: without any, the desktop library SDL asks
    // for one launches a bus of its own (dbus-launch --autolaunch) that outlives the run, and
    // the user's bus is no place for a test. An address that is not there means none.
    if (!env.count("DBUS_SESSION_BUS_ADDRESS"))
      envs.push_back("DBUS_SESSION_BUS_ADDRESS=" + nosessionbus());
    for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> a, e;
      for (auto& s : argv) a.push_back(s.data());
      a.push_back(nullptr);
      for (auto& s : envs) e.push_back(s.data());
      e.push_back(nullptr);
      const int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(outpath.empty() ? devnull : open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
           1);
      if (chdir(cwd.c_str()) != 0) _exit(126);
      execve(a[0], a.data(), e.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  bool running() {
    if (pid_ <= 0) return false;
    int st;
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0) return true;
    finished_ = st;
    pid_ = -1;
    return false;
  }
  // Waits for the end; kills the child after `limit`.
  Outcome wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Outcome o;
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    } else if (WIFEXITED(finished_)) {
      o.status = WEXITSTATUS(finished_);
    }
    o.stderrtext = readfile(errpath_);
    return o;
  }

 private:
  pid_t pid_ = -1;
  int finished_ = 0;
  std::string errpath_;
};

// The processes that have QMCFG_DOS_ROOT=`root` in their environment: whatever a run on that
// drive started (a session bus launched for it, say) and left running.
inline std::vector<pid_t> processeswithroot(const std::string& root) {
  const std::string mark = std::string(1, '\0') + "QMCFG_DOS_ROOT=" + root + std::string(1, '\0');
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(name.c_str());
    if (pid == getpid()) continue;
    if (('\0' + readfile(e.path().string() + "/environ") + '\0').find(mark) != std::string::npos)
      found.push_back(pid);
  }
  return found;
}

// A scratch drive C: (QMCFG_DOS_ROOT) with the working directory C:\QM inside it. A test
// fails when a process of its runs is still there at its end (and that process is ended).
class QmcfgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qmcfg-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    chmod(root.c_str(), 0755);
    work = root + "/QM";
    std::filesystem::create_directory(work);
    ASSERT_EQ(access(qmcfgbinary().c_str(), X_OK), 0) << qmcfgbinary() << " is not built";
  }
  void TearDown() override {
    std::vector<pid_t> left = processeswithroot(root);
    for (int i = 0; i < 200 && !left.empty(); ++i) {  // the last ones may still be ending
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      left = processeswithroot(root);
    }
    for (const pid_t pid : left) {
      std::string command = readfile("/proc/" + std::to_string(pid) + "/cmdline");
      std::replace(command.begin(), command.end(), '\0', ' ');
      ADD_FAILURE() << "left running: " << command;
      kill(pid, SIGKILL);
    }
    std::error_code ec;
    std::filesystem::permissions(work, std::filesystem::perms::owner_all, ec);
    if (!HasFailure()) std::filesystem::remove_all(root, ec);
  }

  std::string path(const std::string& name) const { return work + "/" + name; }

  static std::string xdrivebinary() { return std::string(QM_BINARY_DIR) + "/qmcfg_xdrive"; }

  // A headless run of `script` on a drive C: of its own laid out like a window run's (the
  // current directory C:\QM), so that both show the same screens. "snap NAME" in the script
  // leaves the picture at reference(NAME).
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

  // Runs qmcfg headless with the script; `prefix` (e.g. setpriv) goes before the binary.
  Child start(const std::string& script, std::map<std::string, std::string> env = {},
              std::vector<std::string> prefix = {}) {
    writefile(root + "/keys.txt", script);
    env.emplace("QMCFG_FRONTEND", "headless");
    env["QMCFG_KEYS"] = root + "/keys.txt";
    env["QMCFG_DOS_ROOT"] = root;
    prefix.push_back(qmcfgbinary());
    return Child(prefix, env, work, root + "/stderr.txt");
  }
  Outcome run(const std::string& script, std::map<std::string, std::string> env = {},
              std::vector<std::string> prefix = {}) {
    Child c = start(script, std::move(env), std::move(prefix));
    return c.wait();
  }

  std::string root, work;
};

}  // namespace e2e

namespace e2e {

// glibc's Johab converter: the bytes a Korean UTF-8 text must become.
inline std::string johabof(const std::string& utf8) {
  iconv_t cd = iconv_open("JOHAB", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  std::size_t il = in.size(), ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return {};
  out.resize(out.size() - ol);
  return out;
}

// glibc's Johab converter the other way, for the Korean characters of a text whose ASCII bytes
// stand for themselves (the converter reads 5Ch as the won sign): the UTF-8 of the text, or false
// when it is no valid Johab (a lone first byte, a pair that is no character).
inline bool utf8of(const std::string& johab, std::string* utf8) {
  iconv_t cd = iconv_open("UTF-8", "JOHAB");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  utf8->clear();
  bool ok = true;
  for (std::size_t i = 0; ok && i < johab.size(); ++i) {
    if (static_cast<uint8_t>(johab[i]) < 0x80) {
      *utf8 += johab[i];
      continue;
    }
    std::string in = johab.substr(i++, 2), out(8, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    ok = in.size() == 2 && iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0;
    *utf8 += out.substr(0, out.size() - ol);
  }
  iconv_close(cd);
  return ok;
}

// johabof for a text whose ASCII bytes stay as they are (a backslash among Korean characters).
inline std::string johabkeepingascii(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    out += n == 1 ? utf8.substr(i, 1) : johabof(utf8.substr(i, n));
    i += n;
  }
  return out;
}

// The 26-byte header of qm.cfg.
inline std::string configheader() {
  return std::string("QM CONFIGURATION FILE.\r\n\x1a", 25) + std::string(1, '\0');
}

// The built-in colours in file order, colour screens and Hercules.
inline const std::vector<uint8_t>& vgadefaults() {
  static const std::vector<uint8_t> v = {0xf0, 0xf4, 0xf0, 0x2f, 0x0f, 0x0f, 0x70, 0x7e, 0x74,
                                         0x47, 0x4a, 0x4f, 0x4f, 0xf0, 0xf2, 0xf1, 0xb0, 0xb5,
                                         0x31, 0xb1, 0xf0, 0xf9, 0xf5, 0xf1, 0xf3, 0xf5, 0x2f,
                                         0x6f, 0x17, 0x70, 0x1e, 0x1f, 0x8e, 0x3e, 0x31, 0xf5};
  return v;
}
inline const std::vector<uint8_t>& herculesdefaults() {
  static const std::vector<uint8_t> v = {0xf0, 0xf0, 0xf0, 0x0f, 0xf0, 0x00, 0xf0, 0xf0, 0x00,
                                         0x00, 0xf0, 0xf0, 0xf0, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f,
                                         0x0f, 0xf0, 0x0f, 0x0f, 0xf0, 0x0f, 0x0f, 0x0f, 0xf0,
                                         0x0f, 0x0f, 0xf0, 0xf0, 0x0f, 0xf0, 0xf0, 0xf0, 0xf0};
  return v;
}

// File offsets of the colour groups.
enum : int {
  MAINMENU = 106,
  WINDOW = 111,
  ERRORBOX = 115,
  CONFIRMBOX = 119,
  HELPWINDOW = 122,
  TITLE = 126,
  GRAPHICS = 129,
  MISC = 133
};

// A whole qm.cfg: header, the help directory field, the colours.
inline std::string configfile(const std::string& helpfield, const std::vector<uint8_t>& colours) {
  std::string field = helpfield;
  field.resize(80, '\0');
  return configheader() + field + std::string(colours.begin(), colours.end());
}

}  // namespace e2e
