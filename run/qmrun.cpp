// qmrun's frame: options, the check before a run, the run and how it ended.
#include "run/qmrun.h"

#include <getopt.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/filenames.h"
#include "convert/keywordgroups.h"
#include "convert/names.h"
#include "convert/terminal.h"
#include "i18n/format.h"
#include "i18n/i18n.h"
#include "johab/cp949.h"
#include "johab/transcode.h"
#include "run/enginewords.h"
#include "run/launch.h"
#include "run/prepare.h"

namespace {

struct Options {
  TextEncoding encoding = ENCODING_DETECTED;
  bool window = false;
  bool stay = false;
  bool check = false;
};

std::string program;  // the name as given, for the messages

// Johab text from the source in the code the user reads: the terminal's (the locale's), or,
// when that holds no Korean, the code the source was written in.
std::string shown(std::string_view johabtext, SourceCode source) {
  std::string out;
  switch (terminalcode(i18n::codeset(), source)) {
    case CODE_UTF8:
      johab::toutf8(johabtext, out);
      return out;
    case CODE_CP949:
      johab::tocp949(johabtext, out);
      return out;
    case CODE_JOHAB:
      break;
  }
  return std::string(johabtext);
}

void say(const std::string& message) {
  std::fprintf(stderr, "qmrun: %s\n", message.c_str());
}

[[noreturn]] void usageerror(const std::string& message) {
  if (!message.empty()) say(message);
  std::fputs(_("Try 'qmrun --help' for more information.\n"), stderr);
  std::exit(RUN_NOT_RUN);
}

[[noreturn]] void writeandexit(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  std::exit(std::fflush(stdout) == 0 && written ? 0 : RUN_NOT_RUN);
}

enum LongOnly { HELP_OPTION = 256, VERSION_OPTION, WINDOW_OPTION, STAY_OPTION, CHECK_OPTION };

constexpr option LONG_OPTIONS[] = {
    {"johab", no_argument, nullptr, 'j'},
    {"utf8", no_argument, nullptr, 'u'},
    {"cp949", no_argument, nullptr, 'w'},
    {"window", no_argument, nullptr, WINDOW_OPTION},
    {"stay", no_argument, nullptr, STAY_OPTION},
    {"check", no_argument, nullptr, CHECK_OPTION},
    {"help", no_argument, nullptr, HELP_OPTION},
    {"version", no_argument, nullptr, VERSION_OPTION},
    {nullptr, 0, nullptr, 0},
};

Options takeoptions(int argc, char** argv) {
  Options options;
  for (int c; (c = ::getopt_long(argc, argv, "+juw", LONG_OPTIONS, nullptr)) != -1;) {
    switch (c) {
      case 'j':
        options.encoding = ENCODING_JOHAB;
        break;
      case 'u':
        options.encoding = ENCODING_UTF8;
        break;
      case 'w':
        options.encoding = ENCODING_CP949;
        break;
      case WINDOW_OPTION:
        options.window = true;
        break;
      case STAY_OPTION:
        options.stay = true;
        break;
      case CHECK_OPTION:
        options.check = true;
        break;
      case HELP_OPTION:
        writeandexit(_(QMRUN_USAGE.data()));
      case VERSION_OPTION:
        writeandexit(QMRUN_VERSION);
      default:
        usageerror("");
    }
  }
  return options;
}

// Every word PC-BASIC lacks, with its place; true when there is none.
bool reportmissing(const PreparedProgram& prepared, FILE* to) {
  for (const MissingWord& word : prepared.missing) {
    const EngineWord& row = engineword(word.group);
    std::fprintf(
        to, "%s\n",
        i18n::format(_("%s, line %zu, column %zu: %s: %s (%s) is not available in "
                       "PC-BASIC"),
                     program.c_str(), word.line, word.column,
                     shown(word.written, prepared.code).c_str(), row.english, _(row.definition))
            .c_str());
  }
  return prepared.missing.empty();
}

// What --check adds: the shims and the names given another form for the run.
void reportforms(const PreparedProgram& prepared) {
  for (const std::uint16_t group : prepared.shims) {
    const EngineWord& row = engineword(group);
    std::printf("%s\n", i18n::format(_("%s: %s is computed as %s"), program.c_str(), row.english,
                                     row.definition)
                            .c_str());
  }
  for (const NameChange& change : namechanges()) {
    std::printf("%s\n",
                i18n::format(_("%s, line %zu, column %zu: the name %s runs as %s"), program.c_str(),
                             change.line, change.column, shown(change.name, prepared.code).c_str(),
                             change.renamed.c_str())
                    .c_str());
  }
}

Interface chooseinterface(const Options& options, const PreparedProgram& prepared) {
  const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY");
  if (options.window) return Interface::window;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return Interface::filter;
  return prepared.graphics && display ? Interface::window : Interface::text;
}

int reportoutcome(const RunOutcome& outcome, const PreparedProgram& prepared) {
  switch (outcome.kind) {
    case RunOutcome::ended:
      return RUN_ENDED;
    case RunOutcome::error: {
      say(i18n::format(_("%s stopped: %s in line %lu"), program.c_str(),
                       outcome.stopped.message.c_str(), outcome.stopped.line));
      const std::string_view line = sourceline(outcome.stopped.line);
      if (!line.empty()) std::fprintf(stderr, "  %s\n", shown(line, prepared.code).c_str());
      return RUN_ERROR;
    }
    case RunOutcome::inputended:
      say(i18n::format(_("%s did not end: its input ran out"), program.c_str()));
      return RUN_INPUT_ENDED;
    case RunOutcome::interrupted:
      return 128 + outcome.signal;
    case RunOutcome::failed:
      break;
  }
  say(outcome.reason);
  return RUN_NOT_RUN;
}

}  // namespace

int qmrunmain(int argc, char** argv) {
  i18n::setup();
  const Options options = takeoptions(argc, argv);
  if (optind >= argc) usageerror(_("no PROGRAM given"));
  if (optind + 1 < argc)
    usageerror(i18n::format(_("one PROGRAM only: %s is a second"), argv[optind + 1]));
  program = argv[optind];
  const std::string file = inputname(program, true);
  PreparedProgram prepared;
  const Preparation preparation = preparefile(file, options.encoding, &prepared);
  if (preparation.result != PREPARED) {
    say(program + ": " + preparation.reason);
    return RUN_NOT_RUN;
  }
  if (options.check) {
    const bool runnable = reportmissing(prepared, stdout);
    reportforms(prepared);
    return runnable ? RUN_ENDED : RUN_NOT_RUN;
  }
  if (!reportmissing(prepared, stderr)) return RUN_NOT_RUN;
  RunSettings settings;
  settings.engine = findpcbasic();
  if (settings.engine.empty()) {
    say(_("PC-BASIC is not installed; install it with: sudo apt install python3-pcbasic"));
    return RUN_NOT_RUN;
  }
  settings.interface = chooseinterface(options, prepared);
  settings.stay = options.stay;
  const RunOutcome outcome = runprogram(prepared.engine, settings);
  const int status = reportoutcome(outcome, prepared);
  if (outcome.kind == RunOutcome::interrupted && outcome.signal != SIGPIPE) {
    // Ended as the signal would have ended it, for the shell's sake.
    ::signal(outcome.signal, SIG_DFL);
    ::raise(outcome.signal);
  }
  return status;
}
