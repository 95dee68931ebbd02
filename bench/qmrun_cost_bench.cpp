// qmrun's own cost next to PC-BASIC's start: preparing a Korean program of 64 KB for the
// engine (reading it in any code, converting it to English in CP949, finding the words
// PC-BASIC lacks) in-process, and the whole qmrun process doing that (--check: everything
// but the engine), against PC-BASIC starting and ending on a one-line program. The last
// benchmark reports both and qmrun's cost as a share of PC-BASIC's start.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "convert/settings.h"
#include "convert/testsupport.h"
#include "johab/transcode.h"
#include "run/prepare.h"

extern char** environ;

namespace {

// Copies of the example program, copy k with its line numbers moved up by 1000 k, as long
// as the text stays within the converter's limit.
std::string bigprogram() {
  const std::string example =
      testsupport::readfile(std::string(QM_SOURCE_DIR) + "/examples/grades.bas");
  std::string text;
  for (unsigned long offset = 0;; offset += 1000) {
    std::string copy;
    for (std::size_t at = 0; at < example.size();) {
      const std::size_t end = example.find('\n', at);
      const std::string line = example.substr(at, end + 1 - at);
      copy += std::to_string(std::stoul(line) + offset) + line.substr(line.find(' '));
      at = end + 1;
    }
    if (text.size() + copy.size() > SOURCE_TEXT_MAX) return text;
    text += copy;
  }
}

const std::string& programtext() {
  static const std::string text = bigprogram();
  return text;
}

const std::string& programfile() {
  static const testsupport::TempDir dir;
  static const std::string path = [] {
    std::string utf8;
    johab::toutf8(programtext(), utf8);
    const std::string file = dir.file("big.bas");
    testsupport::writefile(file, utf8);
    return file;
  }();
  return path;
}

void BM_PrepareKoreanProgram64K(benchmark::State& state) {
  std::string utf8;
  johab::toutf8(programtext(), utf8);
  PreparedProgram prepared;
  for (auto _ : state) {
    if (preparetext(utf8, ENCODING_DETECTED, &prepared).result != PREPARED) {
      state.SkipWithError("not prepared");
      return;
    }
    benchmark::DoNotOptimize(prepared.engine.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf8.size()));
  state.counters["text_bytes"] = static_cast<double>(utf8.size());
}
BENCHMARK(BM_PrepareKoreanProgram64K)->Unit(benchmark::kMillisecond);

// Runs a program to its end with a pipe as standard input (PC-BASIC waits forever on
// /dev/null) and its output thrown away; the seconds it took, negative when it failed.
double timedrun(const std::vector<std::string>& args) {
  int in[2];
  if (::pipe(in) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copies(args);
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(in[1]);
  int status = 0;
  const bool ran = error == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return ran ? took.count() : -1;
}

const std::string QMRUN = std::string(QM_BINARY_DIR) + "/qmrun";

const std::string& oneline() {
  static const testsupport::TempDir dir;
  static const std::string path = [] {
    const std::string file = dir.file("end.bas");
    testsupport::writefile(file, "10 END\r\n");
    return file;
  }();
  return path;
}

std::vector<std::string> pcbasicstart() {
  return {"pcbasic", "-n", "-q", "--codepage=949:nobox", "--logfile=/dev/null", oneline()};
}

void timeprocess(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    const double seconds = timedrun(args);
    if (seconds < 0) {
      state.SkipWithError("the program did not run to a clean end");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_QmrunCheckProcess64K(benchmark::State& state) {
  timeprocess(state, {QMRUN, "--check", programfile()});
}
BENCHMARK(BM_QmrunCheckProcess64K)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PcbasicStartAndEnd(benchmark::State& state) {
  timeprocess(state, pcbasicstart());
}
BENCHMARK(BM_PcbasicStartAndEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Both in turn, so that they meet the same machine load: the share is qmrun's whole own
// process (reading, converting, checking, 64 KB) over PC-BASIC's start and end.
void BM_QmrunShareOfPcbasicStart(benchmark::State& state) {
  double own = 0, engine = 0;
  for (auto _ : state) {
    const double a = timedrun({QMRUN, "--check", programfile()});
    const double b = timedrun(pcbasicstart());
    if (a < 0 || b < 0) {
      state.SkipWithError("a program did not run to a clean end");
      return;
    }
    own += a;
    engine += b;
    state.SetIterationTime(a + b);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["qmrun_ms"] = 1000 * own / n;
  state.counters["pcbasic_ms"] = 1000 * engine / n;
  state.counters["qmrun_percent"] = 100 * own / engine;
}
BENCHMARK(BM_QmrunShareOfPcbasicStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
