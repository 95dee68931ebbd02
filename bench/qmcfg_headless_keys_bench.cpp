// What one key costs a headless run, as a whole process: qmcfg driven by a key script through
// the menus and the help field (no colour picker, whose spinner waits on the clock), timed
// against a run of the same start and end without them. Reported per key.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One round: into the user colours and a section menu and out, into the help field, type, out.
constexpr const char* kRound = "\"C\" \"U\" Down Down Up Esc Esc \"H\" \"abc\" Backspace Esc\n";
constexpr int kRoundKeys = 13;

// Seconds a headless run of `rounds` rounds takes, start and end included.
double runseconds(const std::string& dir, int rounds) {
  const std::string script = dir + "/keys.txt";
  {
    std::ofstream out(script);
    for (int i = 0; i < rounds; ++i) out << kRound;
    out << "\"A\" \"Y\"\n";
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    setenv("QMCFG_FRONTEND", "headless", 1);
    setenv("QMCFG_KEYS", script.c_str(), 1);
    setenv("QMCFG_DOS_ROOT", dir.c_str(), 1);
    unsetenv("QMCFG_SNAPSHOT");
    const std::string binary = std::string(QM_BINARY_DIR) + "/qmcfg";
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

void BM_HeadlessKey(benchmark::State& state) {
  char tmpl[] = "/tmp/qmcfg-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const int rounds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const double empty = runseconds(dir, 0), full = runseconds(dir, rounds);
    if (empty < 0 || full < 0) {
      state.SkipWithError("qmcfg failed");
      break;
    }
    state.SetIterationTime((full - empty) / (rounds * kRoundKeys));
  }
  std::filesystem::remove_all(dir);
  state.SetLabel("per key");
}
BENCHMARK(BM_HeadlessKey)->Arg(300)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
