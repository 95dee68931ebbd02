#pragma once
// Helpers shared by the converter's tests: an in-process conversion into memory (of Johab
// text, or of a source file's bytes in either encoding), the Python Johab codec as an
// outside oracle, and runs of the real qmcnv binary.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/engine.h"
#include "convert/input.h"
#include "convert/output.h"
#include "convert/settings.h"
#include "convert/source.h"

namespace testsupport {

inline std::string captured;

inline bool capture(const unsigned char* bytes, std::size_t count) {
  captured.append(reinterpret_cast<const char*>(bytes), count);
  return true;
}

struct Conversion {
  int result;  // CONVERTED or a conversion error code
  std::string output;
  int commands, variables, tokens;
};

struct Options {
  Direction dir = KOREAN_TO_ENGLISH;
  bool commands = false;   // -c
  bool variables = false;  // -v
};

inline Conversion convert(std::string_view text, Options options = {}) {
  prepareconverter();
  loadsource(text.data(), text.size());
  direction = options.dir;
  commandsonly = options.commands;
  variablesonly = options.variables;
  captured.clear();
  useoutputsink(capture);
  const int result = convertsource();
  flushout();
  return {result, captured, commandcount, variablecount, tokencount};
}

struct InputConversion {
  SourceResult taken;
  bool utf8;  // the source was taken for UTF-8
  Conversion conversion;
};

// The conversion of a source file's bytes, as the program makes it: UTF-8 detected (or
// as `encoding` says), turned into Johab and the output back into UTF-8.
inline InputConversion convertinput(std::string_view bytes, Options options = {},
                                    TextEncoding encoding = ENCODING_DETECTED) {
  prepareconverter();
  const SourceResult taken = takeinput(bytes.data(), bytes.size(), encoding);
  if (taken != SOURCE_TAKEN) return {taken, inputform.utf8, {}};
  direction = options.dir;
  commandsonly = options.commands;
  variablesonly = options.variables;
  captured.clear();
  useoutputsink(capture);
  if (inputform.utf8) useutf8output(inputform.bom);
  const int result = convertsource();
  flushout();
  return {taken, inputform.utf8, {result, captured, commandcount, variablecount, tokencount}};
}

inline std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writefile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Runs a shell command and returns what it printed; status in `status`.
inline std::string shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int s = ::pclose(p);
  if (status != nullptr) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/qmcnv-test-XXXXXX";
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~TempDir() {
    if (!path_.empty()) shell("chmod -R u+w '" + path_ + "' && rm -rf '" + path_ + "'");
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The qmcnv binary the tests run.
inline const std::string QMCNV = std::string(QM_BINARY_DIR) + "/qmcnv";

struct Outcome {
  int status;  // exit status, or 128 + signal
  std::string out, err;
};

enum class Stdout { CAPTURE, DEV_FULL, CLOSED_PIPE };

// Runs build/qmcnv with the arguments in `cwd`, its standard input a terminal of its own
// (as when a user types the command), so that qmcnv is no filter.
inline Outcome runqmcnv(const std::vector<std::string>& args, const std::string& cwd,
                        Stdout where = Stdout::CAPTURE) {
  const std::string outpath = cwd + "/.stdout", errpath = cwd + "/.stderr";
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) return {-1, "", ""};
  const std::string terminalname = ::ptsname(terminal);
  int pipefd[2] = {-1, -1};
  // The reading end is closed before the child starts, so its first write fails.
  if (where == Stdout::CLOSED_PIPE) {
    if (::pipe(pipefd) != 0) return {-1, "", ""};
    ::close(pipefd[0]);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    int out = -1;
    if (where == Stdout::CAPTURE) out = ::open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (where == Stdout::DEV_FULL) out = ::open("/dev/full", O_WRONLY);
    if (where == Stdout::CLOSED_PIPE) out = pipefd[1];
    const int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open(terminalname.c_str(), O_RDONLY | O_NOCTTY);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::dup2(in, 0);
    std::vector<char*> argv;
    std::string program = QMCNV;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (where == Stdout::CLOSED_PIPE) ::close(pipefd[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(terminal);
  Outcome run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = where == Stdout::CAPTURE ? readfile(outpath) : "";
  run.err = readfile(errpath);
  ::unlink(outpath.c_str());
  ::unlink(errpath.c_str());
  return run;
}

// The folder of the locales the tests compile for themselves (LOCPATH), and their making:
// whether ko_KR.EUC-KR and ko_KR.UTF-8 could be made.
inline const std::string TEST_LOCALES = std::string(QM_BINARY_DIR) + "/qmcnv-test-locales";
inline bool maketestlocales() {
  int status = -1;
  shell("'" QM_SOURCE_DIR "/i18n/testing/make-locales.sh' '" + TEST_LOCALES +
            "' ko_KR.EUC-KR ko_KR.UTF-8",
        &status);
  return status == 0;
}

// Runs qmcnv in `dir` with its standard output (and error) on a pseudo-terminal in the given
// locale, with `environment` ("NAME=value" items) besides; what the terminal received, without
// output processing.
inline std::string onterminal(const std::string& dir, const std::string& locale,
                              const std::vector<std::string>& args,
                              const std::vector<std::string>& environment = {}) {
  std::string argv = "['" + QMCNV + "'";
  for (const std::string& a : args) argv += ", '" + a + "'";
  argv += "]";
  std::string extra;
  for (const std::string& e : environment) {
    const std::size_t equals = e.find('=');
    extra += ", '" + e.substr(0, equals) + "': '" + e.substr(equals + 1) + "'";
  }
  const std::string script =
      "import os, pty, sys, termios\n"
      "pid, fd = pty.fork()\n"
      "if pid == 0:\n"
      "    a = termios.tcgetattr(1); a[1] &= ~termios.OPOST; termios.tcsetattr(1, termios.TCSANOW, "
      "a)\n"
      "    env = dict(os.environ, **{'LC_ALL': '" +
      locale + "', 'LOCPATH': '" + TEST_LOCALES + "'" + extra +
      "})\n"
      "    os.execve(" +
      argv + "[0], " + argv +
      ", env)\n"
      "out = b''\n"
      "while True:\n"
      "    try: data = os.read(fd, 65536)\n"
      "    except OSError: break\n"
      "    if not data: break\n"
      "    out += data\n"
      "os.waitpid(pid, 0)\n"
      "sys.stdout.buffer.write(out)\n";
  writefile(dir + "/onterminal.py", script);
  return shell("cd '" + dir + "' && python3 onterminal.py");
}

// Encodes UTF-8 text with Python's johab codec, one line of hex per input line.
inline std::vector<std::string> pythonjohab(const std::vector<std::string>& words) {
  TempDir dir;
  std::string input;
  for (const std::string& w : words) input += w + "\n";
  writefile(dir.file("words"), input);
  const std::string script =
      "import sys\n"
      "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]:\n"
      "    print(line.encode('johab').hex())\n";
  writefile(dir.file("encode.py"), script);
  std::vector<std::string> hex;
  std::istringstream lines(
      shell("python3 '" + dir.file("encode.py") + "' '" + dir.file("words") + "'"));
  for (std::string line; std::getline(lines, line);) hex.push_back(line);
  return hex;
}

// Decodes Johab bytes with Python's johab codec (which keeps 5Ch a backslash), or the bytes
// of another code with its codec.
inline std::string pythondecode(std::string_view johabtext, const std::string& codec = "johab") {
  TempDir dir;
  writefile(dir.file("johab"), johabtext);
  int status = 0;
  const std::string utf8 = shell(
      "python3 -c \"import sys; sys.stdout.buffer.write(open(sys.argv[1], 'rb').read()"
      ".decode(sys.argv[2]).encode('utf-8'))\" '" +
          dir.file("johab") + "' " + codec,
      &status);
  return status == 0 ? utf8 : std::string("(python3 failed)");
}

inline std::string tohex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

}  // namespace testsupport
