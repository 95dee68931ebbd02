// The trace replayer: reads, dumps, bad lines and the binary.
#include "tools/vgatrace/trace.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Checks the replayer at two levels: replay calls run_trace in process with string streams, while
// shell runs the built binary through a pipe. Both return a Result, so tests compare status and
// text the same way. The pipe carries only standard output, so shell leaves err empty and its
// callers add 2>&1 to find error text in out.
struct Result {
  int status;
  std::string out, err;
};

Result replay(const std::string& trace) {
  std::istringstream in(trace);
  std::ostringstream out, err;
  const int status = run_trace(in, out, err);
  return {status, out.str(), err.str()};
}

// Runs a shell command; its output and its exit status.
Result shell(const std::string& command) {
  // A status of -1 marks a command that could not be started or did not exit normally; no real
  // exit status is negative.
  Result r{-1, "", ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A file that cannot be opened gives an empty string, which then fails the comparison against real
// output.
std::string file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(VgaTrace, PrintsReadsAndDumps) {
  // The word 0205 puts 05 in the index port 3ce and 02 in 3cf. In write mode 2 the value 0c,
  // binary 1100, fills planes 2 and 3 with ff. The first read sees plane 0, hence 00; 0204 then
  // selects plane 2, hence ff. The dump starts one byte early, so the written byte is in the
  // middle column.
  const Result r = replay(
      "mode 12\n"
      "outw 3ce 0205  # write mode 2\n"
      "wr a000:0010 0x0c\n"
      "rd A000:0010\n"
      "outw 3ce 0204\n"
      "rd a000:0010\n"
      "dump a000:000f 3\n"
      "dump 0040:0049 1   # the BIOS's mode byte\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "00\n"
            "ff\n"
            "plane 0: 00 00 00\n"
            "plane 1: 00 00 00\n"
            "plane 2: 00 ff 00\n"
            "plane 3: 00 ff 00\n"
            "mem: 12\n");
  EXPECT_EQ(r.err, "");
}

TEST(VgaTrace, BadLinesStopTheTraceWithTheirNumber) {
  struct Case {
    const char* trace;
    const char* error;
  };
  constexpr Case kCases[] = {
      {"mode 12\n\nfrobnicate 1\nrd a000:0000\n",
       "vgatrace: line 3: unknown command 'frobnicate'\n"},
      {"outb 3c4 zz\n", "vgatrace: line 1: bad number 'zz' (hex, at most ff)\n"},
      {"# ok\noutb 3c4 100\n", "vgatrace: line 2: bad number '100' (hex, at most ff)\n"},
      {"outw 3ce\n", "vgatrace: line 1: 'outw' takes PORT VALUE\n"},
      {"rd a0000000\n", "vgatrace: line 1: bad address 'a0000000' (SEG:OFF in hex)\n"},
      {"card cga\n", "vgatrace: line 1: unknown card 'cga' (vga or hercules)\n"},
      {"png /nonexistent-dir/x.png\n", "vgatrace: line 1: cannot write '/nonexistent-dir/x.png'\n"},
  };
  for (const Case& c : kCases) {
    const Result r = replay(c.trace);
    EXPECT_EQ(r.status, 1) << c.trace;
    EXPECT_EQ(r.err, c.error) << c.trace;
    // The first case has a valid rd after the bad line; it would print here if the replay went on.
    EXPECT_EQ(r.out, "") << c.trace;
  }
}

TEST(VgaTrace, BinaryReplaysATraceFile) {
  const std::string dir = QM_SOURCE_DIR "/tools/vgatrace/testdata/";
  const std::string command = QM_BINARY_DIR "/vgatrace < " + dir + "write_modes.trace 2>&1";
  const Result r = shell(command);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, file(dir + "write_modes.expected"));
}

TEST(VgaTrace, BinaryFailsOnAnUnknownCommand) {
  // The shell reports the status of the last command in a pipeline, so this is the exit status of
  // vgatrace, not printf. The doubled backslashes leave \n for printf to turn into line ends.
  const std::string command = "printf 'mode 12\\nbogus\\n' | " QM_BINARY_DIR "/vgatrace 2>&1";
  const Result r = shell(command);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "vgatrace: line 2: unknown command 'bogus'\n");
}

}  // namespace
