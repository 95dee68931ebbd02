#pragma once
// Runs of the qmrun binary for the tests: canned input through a pipe, the output read up to
// a limit of bytes or of time, and whether the run was cut there.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace runsupport {

inline const std::string QMRUN = std::string(QM_BINARY_DIR) + "/qmrun";
inline const std::string QMCNV = std::string(QM_BINARY_DIR) + "/qmcnv";

inline bool havepcbasic() {
  return std::system("command -v pcbasic >/dev/null 2>&1") == 0;
}

struct RunResult {
  std::string out, err;
  int status = -1;   // exit status, 128+N for a signal, -1 when cut
  bool cut = false;  // stopped at the byte or time limit: `out` is a prefix
};

struct Limits {
  std::size_t bytes = 1 << 16;
  int seconds = 20;
};

inline std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writefile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The program argv[0] with `argv`, `input` on a pipe, `env` added to the environment
// ("NAME=value").
inline RunResult runcommand(const std::vector<std::string>& command, const std::string& input,
                            const std::vector<std::string>& env = {}, Limits limits = {}) {
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::signal(SIGPIPE, SIG_IGN);
  // The input is small; a program that reads less of it than given still ends.
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  std::size_t given = 0;
  RunResult run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  bool outopen = true, erropen = true;
  while (outopen || erropen) {
    if (in[1] >= 0 && given < input.size()) {
      const ssize_t n = ::write(in[1], input.data() + given, input.size() - given);
      if (n > 0) given += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN) given = input.size();
    }
    if (in[1] >= 0 && given >= input.size()) {
      ::close(in[1]);
      in[1] = -1;
    }
    pollfd fds[2] = {{outopen ? out[0] : -1, POLLIN, 0}, {erropen ? err[0] : -1, POLLIN, 0}};
    ::poll(fds, 2, in[1] >= 0 ? 10 : 200);
    // What a pipe has now goes to its text; an end or error closes it for the loop.
    const auto take = [](const pollfd& fd, bool& open, std::string& text) {
      if (fd.revents == 0) return;
      char buffer[4096];
      const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
      if (n <= 0)
        open = false;
      else
        text.append(buffer, static_cast<std::size_t>(n));
    };
    take(fds[0], outopen, run.out);
    take(fds[1], erropen, run.err);
    if (run.out.size() >= limits.bytes || std::chrono::steady_clock::now() > deadline) {
      run.cut = true;
      if (run.out.size() > limits.bytes) run.out.resize(limits.bytes);
      break;
    }
  }
  if (in[1] >= 0) ::close(in[1]);
  ::close(out[0]);
  ::close(err[0]);
  if (run.cut) ::kill(-child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!run.cut) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// qmrun with `args`.
inline RunResult runqmrun(const std::vector<std::string>& args, const std::string& input,
                          const std::vector<std::string>& env = {}, Limits limits = {}) {
  std::vector<std::string> command = {QMRUN};
  command.insert(command.end(), args.begin(), args.end());
  return runcommand(command, input, env, limits);
}

// A private folder for a test's files, removed with what it holds.
struct Scratch {
  std::string path;
  Scratch() {
    char pattern[] = "/tmp/qmrun-test-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~Scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string file(const std::string& name, const std::string& text) const {
    const std::string full = path + "/" + name;
    writefile(full, text);
    return full;
  }
};

}  // namespace runsupport
