// qmcnv's speed on a Korean source of the largest size it takes (65,519 bytes of Johab),
// in Johab, UTF-8 and CP949: the conversion in-process, and the whole program against cat
// of the same file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "convert/detect.h"
#include "convert/engine.h"
#include "convert/input.h"
#include "convert/output.h"
#include "convert/settings.h"
#include "convert/source.h"
#include "convert/testsupport.h"
#include "johab/cp949.h"
#include "johab/transcode.h"

// Times the converter at several depths: the engine alone on a source loaded once, the path from
// raw bytes through detection and back out, detection alone, and a whole child process reading a
// file. koreansource builds the Johab text from which the other inputs are derived, and each input
// is kept in a static. The in-process conversions share global settings such as direction, so each
// run sets them before its loop. The process runs go through spawn, which hands the child this
// process's environment.
extern char** environ;

namespace {

// The example program's lines, renumbered so that no line number repeats, until the text
// is exactly as long as the text buffer allows; a comment line fills the rest.
std::string koreansource() {
  const std::string example =
      testsupport::readfile(std::string(QM_SOURCE_DIR) + "/examples/grades.bas");
  // Each body keeps the space after the old number, so a new number can be put straight in front.
  // The walk needs CR LF after every line, the last included, since at moves on from where it was
  // found.
  std::vector<std::string> bodies;
  for (std::size_t at = 0; at < example.size();) {
    const std::size_t end = example.find("\r\n", at);
    const std::string line = example.substr(at, end - at);
    bodies.push_back(line.substr(line.find(' ')));
    at = end + 2;
  }
  std::string text;
  for (int number = 1;; ++number) {
    const std::string line = std::to_string(number) + bodies[number % bodies.size()] + "\r\n";
    const std::string filler = std::to_string(number) + " '";
    // A line goes in only if a filler comment would still fit after it. If not, with 100 bytes
    // left at number 950, the filler's head takes 5 and CR LF 2, so 93 dashes close the text.
    if (text.size() + line.size() + filler.size() + 2 > SOURCE_TEXT_MAX) {
      text += filler + std::string(SOURCE_TEXT_MAX - text.size() - filler.size() - 2, '-') + "\r\n";
      return text;
    }
    text += line;
  }
}

std::string utf8source() {
  std::string text;
  // A Hangul syllable takes three bytes in UTF-8 against two in Johab, so this input is longer
  // although it holds the same program.
  johab::toutf8(koreansource(), text);
  return text;
}

std::string cp949source() {
  std::string text;
  johab::tocp949(koreansource(), text);
  return text;
}

std::size_t sunk;
bool sink(const unsigned char*, std::size_t count) {
  sunk += count;
  return true;
}

void runconversion(benchmark::State& state, const std::string& text, Direction dir) {
  prepareconverter();
  // The source is loaded once, before the loop, so the cost of loading is left out of the result.
  if (loadsource(text.data(), text.size()) != SOURCE_TAKEN) {
    state.SkipWithError("source not taken");
    return;
  }
  direction = dir;
  commandsonly = variablesonly = false;
  for (auto _ : state) {
    useoutputsink(sink);
    if (convertsource() != CONVERTED) state.SkipWithError("conversion failed");
  }
  // The rate is per byte of input, not of output: 100 iterations over 65,519 bytes count as
  // 6,551,900.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["text_bytes"] = static_cast<double>(text.size());
}

void BM_KoreanToEnglish(benchmark::State& state) {
  // The library may call a benchmark function several times while it looks for an iteration count;
  // the static keeps the text from being built again.
  static const std::string text = koreansource();
  runconversion(state, text, KOREAN_TO_ENGLISH);
}
BENCHMARK(BM_KoreanToEnglish);

void BM_EnglishToKorean(benchmark::State& state) {
  static const std::string text =
      testsupport::convert(koreansource()).output.substr(0, SOURCE_TEXT_MAX);
  // The cut at the buffer's limit may split a line, so the text is shortened to just after its
  // last CR LF: one found at 65,400 leaves 65,402 bytes.
  runconversion(state, text.substr(0, text.rfind("\r\n") + 2), ENGLISH_TO_KOREAN);
}
BENCHMARK(BM_EnglishToKorean);

// From a file's bytes to output in the same code: detection, the way into Johab and back.
void runinput(benchmark::State& state, const std::string& text, SourceCode code) {
  prepareconverter();
  direction = KOREAN_TO_ENGLISH;
  commandsonly = variablesonly = false;
  for (auto _ : state) {
    // Input is taken anew in each iteration, so detection and the conversion into Johab are timed
    // here. A text detected as another code would measure a different path, so the run stops.
    if (takeinput(text.data(), text.size(), ENCODING_DETECTED) != SOURCE_TAKEN ||
        inputform.code != code) {
      state.SkipWithError("source not taken in its code");
      return;
    }
    useoutputsink(sink);
    useoutputcode(inputform.code, inputform.bom);
    if (convertsource() != CONVERTED) state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["text_bytes"] = static_cast<double>(text.size());
}

void BM_KoreanToEnglishJohabDetected(benchmark::State& state) {
  static const std::string text = koreansource();
  runinput(state, text, CODE_JOHAB);
}
BENCHMARK(BM_KoreanToEnglishJohabDetected);

void BM_KoreanToEnglishUtf8(benchmark::State& state) {
  static const std::string text = utf8source();
  runinput(state, text, CODE_UTF8);
}
BENCHMARK(BM_KoreanToEnglishUtf8);

void BM_KoreanToEnglishCp949(benchmark::State& state) {
  static const std::string text = cp949source();
  runinput(state, text, CODE_CP949);
}
BENCHMARK(BM_KoreanToEnglishCp949);

// The code detection alone, on the Johab and the CP949 source (a UTF-8 one is found by its
// first Hangul and proved by its conversion).
void rundetect(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(detectcode(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_DetectJohab(benchmark::State& state) {
  static const std::string text = koreansource();
  rundetect(state, text);
}
BENCHMARK(BM_DetectJohab);

void BM_DetectCp949(benchmark::State& state) {
  static const std::string text = cp949source();
  rundetect(state, text);
}
BENCHMARK(BM_DetectCp949);

// The sources written to files of their own, in a directory removed when the benchmark ends.
std::string writesource(const std::string& name, const std::string& text) {
  static const testsupport::TempDir dir;
  // An empty path stands for failure, which runprocess turns into a skipped benchmark.
  if (dir.path().empty()) return std::string();
  const std::string file = dir.file(name);
  testsupport::writefile(file, text);
  return file;
}

const std::string& sourcefile() {
  static const std::string path = writesource("korean.bas", koreansource());
  return path;
}

const std::string& utf8file() {
  static const std::string path = writesource("korean-utf8.bas", utf8source());
  return path;
}

const std::string& cp949file() {
  static const std::string path = writesource("korean-cp949.bas", cp949source());
  return path;
}

// Runs the program with standard output and standard error thrown away.
bool spawn(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // posix_spawn wants pointers to writable characters, so the arguments are copied. The copies
  // must stay unchanged in number until the call, because argv points into them.
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  // posix_spawn does not search PATH, so argv[0] has to be a path. It returns an error number, and
  // pid can be relied on only when that is 0, hence the test of error before waitpid.
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return error == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void runprocess(benchmark::State& state, const std::vector<std::string>& args) {
  if (args[1].empty() || ::access(args[0].c_str(), X_OK) != 0) {
    state.SkipWithError("needs the source file and the program");
    return;
  }
  for (auto _ : state) {
    if (!spawn(args)) state.SkipWithError("the program failed");
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * testsupport::readfile(args[1]).size()));
}

void BM_ProcessQmcnv(benchmark::State& state) {
  runprocess(state, {testsupport::QMCNV, sourcefile()});
}
// The work is done in a child, whose processor time this process's own clock does not count, so
// wall time is used.
BENCHMARK(BM_ProcessQmcnv)->UseRealTime()->MinTime(2.0);

void BM_ProcessCat(benchmark::State& state) {
  runprocess(state, {"/bin/cat", sourcefile()});
}
BENCHMARK(BM_ProcessCat)->UseRealTime()->MinTime(2.0);

void BM_ProcessQmcnvUtf8(benchmark::State& state) {
  runprocess(state, {testsupport::QMCNV, utf8file()});
}
BENCHMARK(BM_ProcessQmcnvUtf8)->UseRealTime()->MinTime(2.0);

void BM_ProcessCatUtf8(benchmark::State& state) {
  runprocess(state, {"/bin/cat", utf8file()});
}
BENCHMARK(BM_ProcessCatUtf8)->UseRealTime()->MinTime(2.0);

void BM_ProcessQmcnvCp949(benchmark::State& state) {
  runprocess(state, {testsupport::QMCNV, cp949file()});
}
BENCHMARK(BM_ProcessQmcnvCp949)->UseRealTime()->MinTime(2.0);

void BM_ProcessCatCp949(benchmark::State& state) {
  runprocess(state, {"/bin/cat", cp949file()});
}
BENCHMARK(BM_ProcessCatCp949)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
