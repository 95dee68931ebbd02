// qmcfg in a real window: an X server without a screen (Xvfb), driven by qmcfg_xdrive, which
// sends keys through the X server and waits for states, never for times: the window mapped
// and focused, then each screen drawn before the next key goes out. The screens to wait for
// are the pictures that a headless run of the same keys shows.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "config/testing/e2e_support.h"

namespace {

using namespace e2e;

// An Xvfb server on a display number it picks itself.
class VirtualDisplay {
 public:
  bool start(const std::string& xvfb, const std::string& screen, const std::string& log) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      const std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes the number and the line end separately, and dies if the pipe is
    // closed in between: read the whole line.
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(fds[0], &c, 1) == 1) line += c;
    close(fds[0]);
    if (line.find('\n') == std::string::npos) return false;
    display_ = ":" + std::to_string(std::atoi(line.c_str()));
    return true;
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~VirtualDisplay() { stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The server's answer to a connection setup: 8 bytes, then as many 4-byte units as bytes 6-7
// say (little end first, as the clients here ask).
std::size_t setupanswerbytes(const std::string& answer) {
  return 8 + 4 * (static_cast<uint8_t>(answer[6]) | static_cast<uint8_t>(answer[7]) << 8);
}

// What a relaying display does once the server has answered a client's connection setup.
enum class AfterSetup { hangup, deafen };

// Relays a client's connection to the X server at `path` until the server has answered its
// setup, then passes the answer on and either hangs up or stops reading from the client (deaf
// before the client has the answer, so that no request of it gets through; the client's next
// request then cannot be written, while its reads still wait).
void relaysetup(int client, const std::string& path, AfterSetup after) {
  sockaddr_un u{};
  u.sun_family = AF_UNIX;
  std::strncpy(u.sun_path, path.c_str(), sizeof u.sun_path - 1);
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  std::string answer;
  const bool connected =
      client >= 0 && server >= 0 && connect(server, reinterpret_cast<sockaddr*>(&u), sizeof u) == 0;
  while (connected) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buf[4096];
    ssize_t n = 0;
    if (poll(fds, 2, -1) < 0) break;
    if (fds[0].revents && ((n = read(client, buf, sizeof buf)) <= 0 || write(server, buf, n) != n))
      break;
    if (!fds[1].revents) continue;
    if ((n = read(server, buf, sizeof buf)) <= 0) break;
    answer.append(buf, static_cast<std::size_t>(n));
    if (answer.size() < 8 || answer.size() < setupanswerbytes(answer)) continue;
    if (after == AfterSetup::deafen) shutdown(client, SHUT_RD);
    [[maybe_unused]] const ssize_t sent = write(client, answer.data(), setupanswerbytes(answer));
    break;
  }
  close(server);
  if (after == AfterSetup::hangup) close(client);
}

// An X server that goes away while a client is still opening its connection: a TCP display
// (127.0.0.1:N) relaying to a real server, which passes on the server's answer to the
// connection setup and then hangs up.
class HangUpAfterSetup {
 public:
  bool start(const std::string& server) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (number_ = 100; number_ < 1000; ++number_) {
      a.sin_port = htons(static_cast<uint16_t>(6000 + number_));
      if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
    }
    if (number_ == 1000 || listen(listener, 8) != 0) return false;
    const std::string path = "/tmp/.X11-unix/X" + server.substr(1);
    pid_ = fork();
    if (pid_ == 0)
      for (;;) relaysetup(accept(listener, nullptr, nullptr), path, AfterSetup::hangup);
    close(listener);
    return pid_ > 0;
  }
  ~HangUpAfterSetup() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::string display() const { return "127.0.0.1:" + std::to_string(number_); }

 private:
  int number_ = 0;
  pid_t pid_ = -1;
};

// An X server that stops listening once a client's connection is set up: display :N on an
// abstract socket (the one the X library tries first), relaying to a real server until then.
// The client's next request fails to be written (EPIPE): a connection lost on a write.
class DeafAfterSetup {
 public:
  bool start(const std::string& server) {
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (number_ = 200; number_ < 1000; ++number_) {
      sockaddr_un u{};
      u.sun_family = AF_UNIX;
      const std::string name = "/tmp/.X11-unix/X" + std::to_string(number_);
      std::memcpy(u.sun_path + 1, name.data(), name.size());  // sun_path[0] 0: abstract
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      if (bind(listener, reinterpret_cast<sockaddr*>(&u), length) == 0) break;
    }
    if (number_ == 1000 || listen(listener, 8) != 0) return false;
    const std::string path = "/tmp/.X11-unix/X" + server.substr(1);
    pid_ = fork();
    if (pid_ == 0) {
      relaysetup(accept(listener, nullptr, nullptr), path, AfterSetup::deafen);
      for (;;) pause();  // holding the connection, deaf
    }
    close(listener);
    return pid_ > 0;
  }
  ~DeafAfterSetup() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::string display() const { return ":" + std::to_string(number_); }

 private:
  int number_ = 0;
  pid_t pid_ = -1;
};

class WindowRun : public QmcfgTest {
 protected:
  void SetUp() override {
    QmcfgTest::SetUp();
    xvfb = findprogram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "needs Xvfb";
    ASSERT_EQ(access(xdrivebinary().c_str(), X_OK), 0) << xdrivebinary() << " is not built";
  }

  void startdisplay(const std::string& screen = "1280x1024x24") {
    ASSERT_TRUE(x.start(xvfb, screen, root + "/xvfb.err")) << readfile(root + "/xvfb.err");
  }

  Child startqmcfg(std::map<std::string, std::string> env = {}) {
    env.emplace("DISPLAY", x.display());
    env["QMCFG_DOS_ROOT"] = root;
    env.emplace("QMCFG_SCALE", "1");
    // The desktop libraries that SDL loads, and unloads again when it closes, keep a little
    // memory that a sanitized build cannot attribute; the headless runs check qmcfg's own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
    return Child({qmcfgbinary()}, env, work, root + "/qmcfg.err");
  }

  // Runs qmcfg_xdrive on the commands; its status, and what it said went wrong.
  Outcome drive(std::vector<std::string> commands) {
    commands.insert(commands.begin(), xdrivebinary());
    Child c(commands, {{"DISPLAY", x.display()}}, work, root + "/xdrive.err");
    return c.wait(std::chrono::seconds(300));
  }

  std::string xvfb;
  VirtualDisplay x;
};

TEST_F(WindowRun, KeysSentToTheWindowSetAColourAndAKoreanHelpDirectoryAndSave) {
  const std::string r = root + "/reference/";
  ASSERT_NO_FATAL_FAILURE(
      runreference("snap " + r + "menu.png \"C\" snap " + r + "colours.png \"U\" snap " + r +
                   "sections.png \"M\" snap " + r + "mainmenu.png \"B\" Home Enter snap " + r +
                   "chosen.png Esc Esc Esc snap " + r + "back.png \"H\" snap " + r + "field.png " +
                   "\"D:\\도움말\" snap " + r + "typed.png Enter snap " + r + "kept.png \"S\"\n"));
  ASSERT_NO_FATAL_FAILURE(startdisplay());
  Child qmcfg = startqmcfg();
  // The picker's spinner turns and shows no fixed picture: its keys go out together (no
  // more than the keyboard buffer holds), and the section menu it returns to is waited for.
  const Outcome d = drive({"window", "qmcfg",      "picture", r + "menu.png",
                           "key",    "c",          "picture", r + "colours.png",
                           "key",    "u",          "picture", r + "sections.png",
                           "key",    "m",          "picture", r + "mainmenu.png",
                           "key",    "b",          "key",     "Home",
                           "key",    "Return",     "picture", r + "chosen.png",
                           "key",    "Escape",     "key",     "Escape",
                           "key",    "Escape",     "picture", r + "back.png",
                           "key",    "h",          "picture", r + "field.png",
                           "type",   "D:\\도움말", "picture", r + "typed.png",
                           "key",    "Return",     "picture", r + "kept.png",
                           "key",    "s"});
  ASSERT_EQ(d.status, 0) << d.stderrtext << readfile(root + "/qmcfg.err");
  const Outcome o = qmcfg.wait(std::chrono::seconds(120));
  ASSERT_EQ(o.status, 0) << o.stderrtext;
  std::vector<uint8_t> colours = vgadefaults();
  colours[0] = 0x00;
  // Hangul typed as text arrives as the Johab bytes of each syllable.
  const std::string saved = readfile(path("qm.cfg"));
  EXPECT_EQ(saved, configfile("D:\\" + johabof("도움말") + "\\", colours));
  EXPECT_EQ(saved, readfile(root + "/reference/QM/qm.cfg")) << "as the headless run saved it";
}

TEST_F(WindowRun, EveryScaleShowsTheScreenPixelForPixel) {
  ASSERT_NO_FATAL_FAILURE(runreference("snap " + reference("menu.png") + " \"A\" \"Y\"\n"));
  struct Case {
    const char* scale;
    const char* screen;  // room for the window
  };
  const Case cases[] = {{"1", "800x600x24"}, {"2", "1280x1024x24"}, {"8", "5120x3840x24"}};
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(startdisplay(c.screen));
    Child qmcfg = startqmcfg({{"QMCFG_SCALE", c.scale}});
    const Outcome d = drive({"window", "qmcfg", "picture", reference("menu.png"), "close"});
    EXPECT_EQ(d.status, 0) << "scale " << c.scale << ": " << d.stderrtext;
    const Outcome o = qmcfg.wait(std::chrono::seconds(60));
    EXPECT_EQ(o.status, 0) << "scale " << c.scale << ": " << o.stderrtext;
    x.stop();
  }
}

TEST_F(WindowRun, TheCloseButtonCancelsWithoutWriting) {
  ASSERT_NO_FATAL_FAILURE(runreference("snap " + reference("menu.png") + " \"A\" \"Y\"\n"));
  ASSERT_NO_FATAL_FAILURE(startdisplay());
  Child qmcfg = startqmcfg();
  const Outcome d =
      drive({"window", "qmcfg", "picture", reference("menu.png"), "key", "c", "close", "gone"});
  ASSERT_EQ(d.status, 0) << d.stderrtext;
  const Outcome o = qmcfg.wait(std::chrono::seconds(60));
  EXPECT_EQ(o.status, 0) << o.stderrtext;
  EXPECT_EQ(o.stderrtext, "");
  EXPECT_FALSE(std::filesystem::exists(path("qm.cfg")));
}

// The display going away ends qmcfg with a line of its own and status 1, the configuration as
// it was: a qm.cfg saved before stays byte for byte, and nothing is left beside it.
TEST_F(WindowRun, ALostDisplayEndsTheProgramWithItsOwnLineAndLeavesQmCfgAlone) {
  std::vector<uint8_t> colours = vgadefaults();
  colours[3] = 0x1e;
  const std::string saved = configfile("C:\\HELP\\", colours);
  struct Case {
    const char* how;
    std::string message;  // after "qmcfg: "
  };
  const Case cases[] = {
      {"server", "lost the connection to the display %s; qm.cfg is left as it was\n"},
      {"destroy", "the window was destroyed from outside; qm.cfg is left as it was\n"},
  };
  ASSERT_NO_FATAL_FAILURE(runreference("snap " + reference("menu.png") + " \"A\" \"Y\"\n"));
  for (const Case& c : cases) {
    writefile(path("qm.cfg"), saved);
    ASSERT_NO_FATAL_FAILURE(startdisplay());
    Child qmcfg = startqmcfg();
    std::vector<std::string> commands = {"window", "qmcfg", "picture", reference("menu.png"),
                                         "key",    "c"};
    if (std::string(c.how) == "destroy") commands.push_back("destroy");
    const Outcome d = drive(commands);
    ASSERT_EQ(d.status, 0) << c.how << ": " << d.stderrtext;
    if (std::string(c.how) == "server") x.stop();
    const Outcome o = qmcfg.wait(std::chrono::seconds(60));
    std::string expected = "qmcfg: " + c.message;
    if (const auto at = expected.find("%s"); at != std::string::npos)
      expected.replace(at, 2, x.display());
    EXPECT_EQ(o.status, 1) << c.how;
    EXPECT_EQ(o.stderrtext, expected) << c.how;
    EXPECT_EQ(readfile(path("qm.cfg")), saved) << c.how;
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(work)) ++files;
    EXPECT_EQ(files, 1u) << c.how << ": only qm.cfg in the working directory";
    x.stop();
  }
}

// The server going away while the window is still being opened ends qmcfg the same way.
TEST_F(WindowRun, ADisplayLostWhileTheWindowOpensEndsTheProgramWithItsOwnLine) {
  ASSERT_NO_FATAL_FAILURE(startdisplay());
  HangUpAfterSetup relay;
  ASSERT_TRUE(relay.start(x.display()));
  Child qmcfg = startqmcfg({{"DISPLAY", relay.display()}});
  const Outcome o = qmcfg.wait(std::chrono::seconds(60));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.stderrtext, "qmcfg: lost the connection to the display " + relay.display() +
                              "; qm.cfg is left as it was\n");
  EXPECT_FALSE(std::filesystem::exists(path("qm.cfg")));
}

// A request that cannot be written to a server that stopped listening ends qmcfg the same way,
// not by the signal a write to a broken connection raises.
TEST_F(WindowRun, ADisplayLostOnAWriteEndsTheProgramWithItsOwnLine) {
  ASSERT_NO_FATAL_FAILURE(startdisplay());
  DeafAfterSetup relay;
  ASSERT_TRUE(relay.start(x.display()));
  Child qmcfg = startqmcfg({{"DISPLAY", relay.display()}});
  const Outcome o = qmcfg.wait(std::chrono::seconds(60));
  EXPECT_EQ(o.status, 1) << "-1: ended by a signal";
  EXPECT_EQ(o.stderrtext, "qmcfg: lost the connection to the display " + relay.display() +
                              "; qm.cfg is left as it was\n");
}

using WindowStart = QmcfgTest;

TEST_F(WindowStart, ADisplayThatCannotBeOpenedIsNamed) {
  // As in the window runs, what SDL's desktop libraries keep is not qmcfg's to account for.
  const char* asan = std::getenv("ASAN_OPTIONS");
  Child c({qmcfgbinary()},
          {{"DISPLAY", ":99999"},
           {"QMCFG_DOS_ROOT", root},
           {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}},
          work, root + "/stderr.txt");
  const Outcome o = c.wait();
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.stderrtext.find("cannot open the display DISPLAY=:99999"), std::string::npos)
      << o.stderrtext;
  EXPECT_NE(o.stderrtext.find("QMCFG_FRONTEND=headless"), std::string::npos) << o.stderrtext;
  EXPECT_EQ(std::count(o.stderrtext.begin(), o.stderrtext.end(), '\n'), 1) << o.stderrtext;
}

}  // namespace
