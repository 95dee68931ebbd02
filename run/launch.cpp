// Starting PC-BASIC, relaying a filter run's text, and cleaning up after it.
#include "run/launch.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "i18n/i18n.h"
#include "run/keys.h"
#include "run/pty.h"
#include "run/recode.h"

namespace {

volatile sig_atomic_t pendingsignal;
volatile sig_atomic_t resized;

void notesignal(int signal) {
  pendingsignal = signal;
}

void noteresize(int) {
  resized = 1;
}

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Signals that would end qmrun are noted instead (poll and waitpid return EINTR), so that
// PC-BASIC is ended and the folder removed first.
void catchsignals() {
  struct sigaction action = {};
  action.sa_handler = notesignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : ENDING_SIGNALS) ::sigaction(signal, &action, nullptr);
  action.sa_handler = noteresize;
  ::sigaction(SIGWINCH, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

class PrivateFolder {
 public:
  PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
    // PC-BASIC's --mount takes "," and ":" as separators.
    if (base.find_first_of(",:") != std::string::npos) base = "/tmp";
    std::string pattern = base + "/qmrun-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // PC-BASIC makes a folder of its own in it (TMPDIR), which it leaves when it is ended.
  ~PrivateFolder() {
    if (path_.empty()) return;
    ::nftw(
        path_.c_str(),
        [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 8,
        FTW_DEPTH | FTW_PHYS);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool writefile(const std::string& path, const std::string& text) {
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (handle < 0) return false;
  bool written = ::write(handle, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(handle) == 0 && written;
}

const char* interfacename(Interface interface) {
  switch (interface) {
    case Interface::text:
      return "--interface=text";
    case Interface::window:
      return "--interface=graphical";
    case Interface::filter:
      break;
  }
  return "--interface=none";
}

// After the program, ERR and ERL go to the folder's VERDICT (files the program left open are
// closed first, as END would have closed them), and PC-BASIC ends.
std::vector<std::string> arguments(const RunSettings& settings, const PrivateFolder& folder,
                                   int screencopy) {
  std::vector<std::string> args = {
      settings.engine,
      interfacename(settings.interface),
      "--codepage=949:nobox",
      "--double=True",
      "--state=" + folder.file("STATE"),
      "--logfile=" + folder.file("LOG"),
      "--mount=Z:.,Q:" + folder.path(),
      "--current-device=Z",
      "--load=Q:PROGRAM.BAS",
  };
  // The text interface's border would take two more columns than an 80-column terminal has.
  if (settings.interface == Interface::text) args.push_back("--border=0");
  if (screencopy >= 0) args.push_back("--output=/dev/fd/" + std::to_string(screencopy));
  args.push_back(settings.stay ? "--exec=RUN"
                               : "--exec=RUN:RESET:OPEN \"Q:VERDICT\" FOR OUTPUT AS 1:"
                                 "PRINT #1,ERR;ERL:CLOSE:SYSTEM");
  return args;
}

struct Pipe {
  int read = -1, write = -1;
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
};

void closefd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

[[noreturn]] void startchild(const std::vector<std::string>& args, const std::string& folder,
                             const Pipe& in, const Pipe& out, int screencopy,
                             const PseudoTerminal& terminal) {
  for (const int signal : ENDING_SIGNALS) ::signal(signal, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  if (terminal.slave >= 0) becomeslaveside(terminal);
  // Python raises KeyboardInterrupt on SIGINT unless it starts ignored; qmrun ends PC-BASIC
  // itself on Ctrl-C (in the text interface the key reaches PC-BASIC as Break).
  ::signal(SIGINT, SIG_IGN);
  if (in.read >= 0) ::dup2(in.read, STDIN_FILENO);
  if (out.write >= 0) ::dup2(out.write, STDOUT_FILENO);
  if (screencopy >= 0) ::fcntl(screencopy, F_SETFD, 0);
  ::setenv("TMPDIR", folder.c_str(), 1);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  std::fprintf(stderr, "qmrun: %s: %s\n", args[0].c_str(), std::strerror(errno));
  ::_exit(127);
}

bool writeall(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The bytes between qmrun's standard streams and PC-BASIC while it runs.
struct Relay {
  int userin = -1;        // qmrun's standard input, while it lasts (filter)
  int basicin = -1;       // PC-BASIC's standard input (filter)
  int basicout = -1;      // PC-BASIC's standard output (filter) or the screen's copy
  bool tooutput = false;  // basicout goes on to qmrun's standard output
  std::string waiting;    // input not yet taken by PC-BASIC
  bool aftercr = false;
  bool outputclosed = false;
  LastLine screen;
  // The text interface: the user's keys go to PC-BASIC's pseudo-terminal one at a time, each
  // once the one before has been read; what PC-BASIC writes there goes to qmrun's output.
  PseudoTerminal* terminal = nullptr;
  KeySplitter* keys = nullptr;
  bool keyinflight = false;  // written, not yet seen read
  bool keyarrived = false;   // seen waiting at the slave side
  std::chrono::steady_clock::time_point keysent;
};

// A key written to the master side reaches the slave side a moment later; it counts as read
// once it has been seen waiting there and is gone, or, when PC-BASIC read it before it was
// seen, when nothing waits a while after it was written.
constexpr auto KEY_ARRIVAL = std::chrono::milliseconds(10);
constexpr int KEY_POLL_MS = 2;

void passkeys(Relay& relay) {
  if (relay.keyinflight) {
    const int waiting = waitinginput(*relay.terminal);
    if (waiting > 0) relay.keyarrived = true;
    if (waiting > 0 ||
        (!relay.keyarrived && std::chrono::steady_clock::now() - relay.keysent < KEY_ARRIVAL))
      return;
    relay.keyinflight = false;
  }
  const std::string key = relay.keys->next();
  if (key.empty()) return;
  if (!writeall(relay.terminal->master, key)) return;
  relay.keyinflight = true;
  relay.keyarrived = false;
  relay.keysent = std::chrono::steady_clock::now();
}

void relaykeys(Relay& relay) {
  char buffer[4096];
  const ssize_t n = ::read(relay.userin, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    relay.userin = -1;
    return;
  }
  relay.keys->feed(std::string_view(buffer, static_cast<std::size_t>(n)));
}

// What PC-BASIC wrote to its terminal, on to the user's; false when there was nothing.
bool relayscreen(Relay& relay) {
  char buffer[4096];
  const ssize_t n = ::read(relay.terminal->master, buffer, sizeof buffer);
  if (n <= 0) return false;
  if (!relay.outputclosed && !writeall(STDOUT_FILENO, std::string_view(buffer, n)))
    relay.outputclosed = true;
  return true;
}

// After PC-BASIC has ended: the rest of what it wrote to its terminal.
void drainscreen(Relay& relay) {
  ::close(relay.terminal->slave);
  relay.terminal->slave = -1;
  for (;;) {
    pollfd fd = {relay.terminal->master, POLLIN, 0};
    if (::poll(&fd, 1, 1000) <= 0 || !relayscreen(relay)) break;
  }
}

void relayinput(Relay& relay, Recoder& in) {
  char buffer[4096];
  const ssize_t n = ::read(relay.userin, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    relay.waiting += in.finish();
    relay.userin = -1;
    return;
  }
  relay.waiting += entersforbasic(in.feed(std::string_view(buffer, n)), &relay.aftercr);
}

void passinput(Relay& relay) {
  const ssize_t n = ::write(relay.basicin, relay.waiting.data(), relay.waiting.size());
  if (n > 0) relay.waiting.erase(0, static_cast<std::size_t>(n));
  if (n < 0 && errno != EINTR && errno != EAGAIN) {
    relay.waiting.clear();
    relay.userin = -1;
    closefd(relay.basicin);
  }
}

void relayoutput(Relay& relay, Recoder& out) {
  char buffer[4096];
  const ssize_t n = ::read(relay.basicout, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    if (relay.tooutput && !relay.outputclosed) writeall(STDOUT_FILENO, out.finish());
    closefd(relay.basicout);
    return;
  }
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  relay.screen.feed(bytes);
  if (relay.tooutput && !relay.outputclosed && !writeall(STDOUT_FILENO, out.feed(bytes)))
    relay.outputclosed = true;
}

// Relays until PC-BASIC's output ends; a noted signal or a closed output ends PC-BASIC.
void relay(Relay& relay, pid_t child) {
  Recoder in(koreancodeset(i18n::codeset()), "CP949");
  Recoder out("CP949", koreancodeset(i18n::codeset()));
  bool ending = false;
  while (relay.basicout >= 0) {
    if ((pendingsignal != 0 || relay.outputclosed) && !ending) {
      ::kill(child, SIGTERM);
      ending = true;
    }
    if (relay.userin < 0 && relay.waiting.empty()) closefd(relay.basicin);
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = {relay.basicout, POLLIN, 0};
    const bool reading = relay.userin >= 0 && relay.waiting.size() < 65536;
    if (reading) fds[count++] = {relay.userin, POLLIN, 0};
    const bool passing = relay.basicin >= 0 && !relay.waiting.empty();
    if (passing) fds[count++] = {relay.basicin, POLLOUT, 0};
    int timeout = -1;
    if (relay.terminal != nullptr) {
      if (resized != 0) copysize(STDOUT_FILENO, *relay.terminal);
      resized = 0;
      fds[count++] = {relay.terminal->master, POLLIN, 0};
      if (relay.keyinflight || !relay.keys->empty()) timeout = KEY_POLL_MS;
    }
    if (::poll(fds, count, timeout) < 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == relay.basicout) {
        relayoutput(relay, out);
      } else if (relay.terminal != nullptr && fds[i].fd == relay.terminal->master) {
        relayscreen(relay);
      } else if (fds[i].fd == relay.userin) {
        if (relay.terminal != nullptr) {
          relaykeys(relay);
        } else {
          relayinput(relay, in);
        }
      } else {
        passinput(relay);
      }
    }
    if (relay.terminal != nullptr) passkeys(relay);
  }
  closefd(relay.basicin);
}

int waitforchild(pid_t child) {
  int status = 0;
  bool terminated = false;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
    if (!terminated) ::kill(child, SIGTERM);
    terminated = true;
  }
  return status;
}

// PC-BASIC's log, less its notes (INFO: no sound module in the text interface) and the one
// that it could not save a session run as a filter.
void showlog(const std::string& path) {
  std::ifstream log(path);
  for (std::string line; std::getline(log, line);) {
    if (line.find("Failed to save session") != std::string::npos) continue;
    if (line.find("] INFO: ") != std::string::npos) continue;
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

RunOutcome judge(const Relay& relay, const PrivateFolder& folder, int status,
                 const RunSettings& settings) {
  RunOutcome outcome{RunOutcome::ended, {}, 0, ""};
  if (pendingsignal != 0) {
    outcome.kind = RunOutcome::interrupted;
    outcome.signal = pendingsignal;
    return outcome;
  }
  if (relay.outputclosed) {
    outcome.kind = RunOutcome::interrupted;
    outcome.signal = SIGPIPE;
    return outcome;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    outcome.kind = RunOutcome::failed;
    return outcome;
  }
  const std::optional<Verdict> verdict = readverdict(folder.file("VERDICT"));
  if (!verdict) {
    // A window closed ends PC-BASIC before the program's end, and with --stay the user ends
    // it at its prompt (SYSTEM): the run ended with it.
    if ((settings.interface == Interface::window || settings.stay) && WIFEXITED(status))
      return outcome;
    outcome.kind = WIFSIGNALED(status) ? RunOutcome::interrupted : RunOutcome::inputended;
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
  }
  if (const std::optional<ProgramError> stopped = stoppederror(relay.screen.text(), *verdict)) {
    outcome.kind = RunOutcome::error;
    outcome.stopped = *stopped;
  } else if (isinterrupt(relay.screen)) {
    outcome.kind = RunOutcome::interrupted;
    outcome.signal = SIGINT;
  }
  return outcome;
}

}  // namespace

std::string findpcbasic() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/pcbasic";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

RunOutcome runprogram(const std::string& program, const RunSettings& settings) {
  pendingsignal = 0;
  catchsignals();
  RunOutcome failure{RunOutcome::failed, {}, 0, ""};
  PrivateFolder folder;
  if (folder.path().empty() || !writefile(folder.file("PROGRAM.BAS"), program)) {
    failure.reason = std::strerror(errno);
    return failure;
  }
  Pipe in, out, copy;
  const bool filter = settings.interface == Interface::filter;
  PseudoTerminal terminal;
  const bool onterminal = settings.interface == Interface::text;
  if (!(filter ? in.open() && out.open() : copy.open()) ||
      (onterminal && !terminal.open(STDIN_FILENO))) {
    failure.reason = std::strerror(errno);
    return failure;
  }
  const std::vector<std::string> args = arguments(settings, folder, filter ? -1 : copy.write);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    failure.reason = std::strerror(errno);
    return failure;
  }
  if (child == 0) startchild(args, folder.path(), in, out, copy.write, terminal);
  closefd(in.read);
  closefd(out.write);
  closefd(copy.write);
  Relay streams;
  if (filter) {
    streams.userin = STDIN_FILENO;
    streams.basicin = in.write;
    streams.basicout = out.read;
    streams.tooutput = true;
    ::fcntl(streams.basicin, F_SETFL, O_NONBLOCK);
  } else {
    streams.basicout = copy.read;
  }
  KeySplitter keys(keycodefor(koreancodeset(i18n::codeset())));
  if (onterminal) {
    streams.terminal = &terminal;
    streams.keys = &keys;
    streams.userin = STDIN_FILENO;
  }
  {
    RawMode raw(onterminal ? STDIN_FILENO : -1);
    relay(streams, child);
    if (onterminal) drainscreen(streams);
  }
  terminal.close();
  const int status = waitforchild(child);
  showlog(folder.file("LOG"));
  RunOutcome outcome = judge(streams, folder, status, settings);
  if (outcome.kind == RunOutcome::failed) outcome.reason = _("PC-BASIC could not be started");
  return outcome;
}
