// qmrun --window under an X server of the test's own (Xvfb): PC-BASIC's window opens with
// what the program drew and printed in it (read back from the window's pixels, and kept as
// run/qmrun-window.ppm in the build folder), a key typed there (by qmcfg_xdrive, the window
// tests' driver) reaches INKEY$, and the run
// ends with status 0 on the program's end and on the window's close, leaving nothing behind.
#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) after gtest's headers, which use those words.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

#include "run/runsupport.h"

namespace {

using namespace runsupport;

// Waits until `test` holds, for up to 60 s (PC-BASIC's window takes seconds to open on a
// loaded machine).
bool waitfor(const std::function<bool()>& test) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!test()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool havexvfb() {
  return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// An Xvfb of the test's own; -displayfd tells its number once it takes connections.
class Server {
 public:
  Server() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd in = {fds[0], POLLIN, 0};
    char c;
    while (::poll(&in, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~Server() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// qmrun started and left running; its exit status once it ended. Its standard input is a
// pipe with nothing in it (PC-BASIC takes a standard input that is no terminal as keys, and
// quits at its end).
struct Started {
  pid_t pid = -1;
  int keys = -1;  // the pipe's other end
  ~Started() {
    if (keys >= 0) ::close(keys);
  }
  int status() const {
    int raw = 0;
    if (::waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  bool ended() const {
    int raw = 0;
    return ::waitpid(pid, &raw, WNOHANG) == pid;
  }
};

void startqmrun(Started& started, const std::vector<std::string>& args,
                const std::vector<std::string>& env) {
  int keys[2];
  if (::pipe(keys) != 0) return;
  started.pid = ::fork();
  if (started.pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(keys[0], 0);
    for (const int fd : {1, 2}) ::dup2(null, fd);
    ::close(keys[1]);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv = {const_cast<char*>(QMRUN.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(keys[0]);
  started.keys = keys[1];
}

// The viewable top-level window named PC-BASIC, or 0.
Window findwindow(Display* display) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    // SDL names its window in UTF-8 (a type XFetchName refuses): the bytes as they are.
    XTextProperty name = {};
    XWindowAttributes attributes;
    if (XGetWMName(display, children[i], &name) && name.value != nullptr &&
        std::string(reinterpret_cast<char*>(name.value), name.nitems) == "PC-BASIC" &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      found = children[i];
    if (name.value != nullptr) XFree(name.value);
  }
  if (children != nullptr) XFree(children);
  return found;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned long> pixels;  // 0xRRGGBB
  std::size_t count(unsigned long colour) const {
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), colour));
  }
  void save(const std::string& path) const {
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (const unsigned long p : pixels) {
      ppm += static_cast<char>(p >> 16);
      ppm += static_cast<char>(p >> 8);
      ppm += static_cast<char>(p);
    }
    writefile(path, ppm);
  }
};

Picture grab(Display* display, Window window) {
  Picture picture;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return picture;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                            AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x)
      picture.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
  }
  XDestroyImage(image);
  return picture;
}

// EGA yellow (attribute 14), the box's colour; the text is smoothed into shades of its own.
constexpr unsigned long YELLOW = 0xffff55, BLACK = 0;

std::size_t text(const Picture& picture) {
  return picture.pixels.size() - picture.count(YELLOW) - picture.count(BLACK);
}

class QmrunWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!havepcbasic() || !havexvfb() || std::string(QMCFG_XDRIVE).empty())
      GTEST_SKIP() << "needs PC-BASIC, Xvfb and qmcfg_xdrive";
    ASSERT_FALSE(server_.name().empty()) << "Xvfb did not start";
    // A window can go between finding it and reading it: that error is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(display_, nullptr);
    program_ = scratch_.file("draw.bas",
                             "10 화면 9\n"
                             "20 선 (100, 100)-(300, 200), 14, BF\n"
                             "30 위치 20, 1: 인쇄 \"한글 창에 그린 상자\"\n"
                             "40 만약 INKEY$ = \"\" 그러면 40\n"
                             "50 끝\n");
    env_ = {"DISPLAY=" + server_.name(), "TMPDIR=" + tmp_.path, "LC_ALL=C.UTF-8",
            "SDL_AUDIODRIVER=dummy"};
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // Starts the program and waits for its window to show the box and the text.
  Window open(Started* run) {
    startqmrun(*run, {"--window", program_}, env_);
    Window window = 0;
    Picture picture;
    const bool shown = waitfor([&] {
      window = findwindow(display_);
      if (window == 0) return false;
      picture = grab(display_, window);
      return picture.count(YELLOW) >= 20000 && text(picture) >= 500;
    });
    picture.save(std::string(QM_BINARY_DIR) + "/run/qmrun-window.ppm");
    std::map<unsigned long, std::size_t> colours;
    for (const unsigned long p : picture.pixels) ++colours[p];
    std::string seen;
    for (const auto& [colour, n] : colours) seen += " " + std::to_string(colour) + ":" + std::to_string(n);
    EXPECT_TRUE(shown) << "the window (" << window << ", " << picture.width << "x"
                       << picture.height << ") showed " << picture.count(YELLOW)
                       << " yellow and " << text(picture) << " text pixels;" << seen.substr(0, 400);
    return shown ? window : 0;
  }
  // Types into and closes the window through the X driver of the window tests.
  bool drive(const std::string& commands) const {
    return std::system(("DISPLAY=" + server_.name() + " " + QMCFG_XDRIVE + " " + commands).c_str()) == 0;
  }
  bool nothingleft() const {
    return waitfor([&] { return std::system(("test -z \"$(ls -A '" + tmp_.path + "')\"").c_str()) == 0; });
  }
  Server server_;
  Display* display_ = nullptr;
  Scratch scratch_, tmp_;
  std::string program_;
  std::vector<std::string> env_;
};

TEST_F(QmrunWindow, AKeyInTheWindowEndsTheProgram) {
  Started run;
  ASSERT_NE(open(&run), 0u);
  EXPECT_TRUE(drive("window PC-BASIC key x gone"));
  EXPECT_EQ(run.status(), 0);
  EXPECT_TRUE(nothingleft());
}

TEST_F(QmrunWindow, ClosingTheWindowEndsTheRun) {
  Started run;
  ASSERT_NE(open(&run), 0u);
  // As a window manager's close button asks it.
  EXPECT_TRUE(drive("window PC-BASIC close gone"));
  EXPECT_EQ(run.status(), 0);
  EXPECT_TRUE(nothingleft());
}

}  // namespace
