// qmcnv's frame: options, files, banner, usage and the conversion report.
#include "convert/qmcnv.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert/engine.h"
#include "convert/fatal.h"
#include "convert/filenames.h"
#include "convert/inplace.h"
#include "convert/input.h"
#include "convert/namereport.h"
#include "convert/names.h"
#include "convert/output.h"
#include "convert/problem.h"
#include "convert/replacement.h"
#include "convert/settings.h"
#include "convert/source.h"
#include "convert/terminal.h"
#include "i18n/format.h"
#include "i18n/i18n.h"
#include "i18n/printable.h"
#include "johab/cp949.h"

namespace {

bool quiet;  // -q: no banner and no report on success
bool codechosen;  // -t: the output's code, whatever the source's or the terminal's
SourceCode chosencode;

// The catalogue's form of a text, for the messages that other parts put together.
const char* gettextof(const char* text) {
  return _(text);
}

void put(std::string_view text, FILE* to = stderr) {
  std::fwrite(text.data(), 1, text.size(), to);
}

void puttranslated(std::string_view text, FILE* to = stderr) {
  put(_(std::string(text).c_str()), to);
}

[[noreturn]] void failwith(const std::string& message) {
  fail(message.c_str());
}

// A message's own text, then the file's name (no control character of it reaches the
// terminal), then the system's reason.
std::string witherror(const char* message, const std::string& name, int error) {
  return std::string(_(message)) + printable(name) + " (" + std::strerror(error) + ")\n";
}

void showbanner() {
  if (!quiet) puttranslated(BANNER);
}

[[noreturn]] void showusage(bool banner) {
  if (banner) puttranslated(BANNER);
  puttranslated(USAGE);
  std::exit(0);
}

// --help and --version write to standard output; one that cannot be written is no success.
[[noreturn]] void writeandexit(const std::string& text, const char* what) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, _("qmcnv: cannot write the %s: %s\n"), what, std::strerror(errno));
    std::exit(FAIL_STATUS);
  }
  std::exit(0);
}

[[noreturn]] void usageerror(const std::string& message) {
  put(message);
  std::fputs(_("Try 'qmcnv --help' for more information.\n"), stderr);
  std::exit(FAIL_STATUS);
}

bool isstdio(const std::string& name) {
  return name == "-";
}

// The console as the report names it, for standard input and output alike; a file's name
// with its control characters escaped.
std::string reportname(const std::string& name) {
  return name.empty() || isstdio(name) ? std::string("CON:") : printable(name);
}

// Opens InFile, or the one file whose name matches it ignoring letter case; *read gets the
// name of the file opened.
int openinfile(const std::string& infile, std::string* read) {
  *read = infile;
  if (isstdio(infile)) return STDIN_FILENO;
  int handle = ::open(infile.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0 && errno == ENOENT) {
    const std::string match = matchignoringcase(infile);
    if (!match.empty()) handle = ::open(match.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle >= 0) *read = match;
    if (handle < 0) errno = ENOENT;
  }
  return handle;
}

// A UTF-8 or CP949 text's limit counts its Johab bytes.
std::string sourcedescription() {
  return inputform.code == CODE_JOHAB ? "" : _(" in Johab");
}

// Reads InFile; returns the name of the file read.
std::string readinfile(const std::string& infile) {
  std::string read;
  const int handle = openinfile(infile, &read);
  if (handle < 0) failwith(witherror("File open error: ", infile, errno));
  const SourceResult result = readinput(handle, textencoding);
  const int error = errno;
  if (handle != STDIN_FILENO) ::close(handle);
  switch (result) {
    case SOURCE_TAKEN:
      return read;
    case SOURCE_READ_FAILED:
      failwith(witherror("File read error: ", infile, error));
    case SOURCE_TOO_LONG:
      failwith(_("File too long: ") + printable(infile) + _(" holds more than ") +
               std::to_string(SOURCE_TEXT_MAX) + _(" bytes of text") + sourcedescription() + "\n");
    case SOURCE_NOT_CONVERTIBLE:
      failwith(_("File conversion error: ") + printable(infile) + ": " +
               johab::describe(inputfailure, gettextof) + "\n");
    case SOURCE_BROKEN_UTF8:
      failwith(i18n::format(_("File conversion error: %s: line %zu, column %zu: byte %02Xh is no "
                              "UTF-8, and the rest of the file is UTF-8 (if this is a Johab "
                              "file, -j reads it as Johab)\n"),
                            printable(infile).c_str(), inputfailure.line, inputfailure.column,
                            static_cast<unsigned>(inputfailure.code)));
    case SOURCE_HAS_ZERO:
      failwith(_("File holds a zero byte: ") + printable(infile) + _(" is no BASIC text") + "\n");
  }
  return read;
}

// The output is in the code -t names; else output to a terminal (standard output, or a
// terminal named as OutFile, /dev/tty) shows the text in the terminal's code, and any other
// output is in the source's code. The text (its Johab form) is checked first, so that a
// character the output's code cannot hold is refused with its place.
void chooseoutputcode(const std::string& infile) {
  SourceCode code = inputform.code;
  if (codechosen)
    code = chosencode;
  else if (::isatty(outhandle))
    code = terminalcode(i18n::codeset(), inputform.code);
  if (code != inputform.code && code != CODE_JOHAB) {
    const std::string_view text(reinterpret_cast<const char*>(sourcetext), sourcelength);
    std::string ignored;
    johab::Failure failure;
    const bool fits = code == CODE_UTF8 ? johab::toutf8(text, ignored, &failure)
                                        : johab::tocp949(text, ignored, &failure);
    if (!fits)
      failwith(_("File conversion error: ") + printable(infile) + ": " +
               johab::describe(failure, gettextof) + "\n");
  }
  useoutputcode(code, inputform.bom);
}

void openoutput(const std::string& infile, const std::string& outfile) {
  if (outfile.empty() || isstdio(outfile)) {
    openstdoutput();
    chooseoutputcode(infile);
    return;
  }
  // Reached through a name, a terminal (/dev/tty) shows the terminal's code too. A folder is
  // refused, and so is a name ending in "/" that names none, with the system's reason.
  struct stat st;
  const bool found = ::stat(outfile.c_str(), &st) == 0;
  const int error = errno;
  if (found && S_ISDIR(st.st_mode)) failwith(witherror("File creation error: ", outfile, EISDIR));
  if (outfile.back() == '/')
    failwith(witherror("File creation error: ", outfile, found ? ENOTDIR : error));
  switch (openoutfile(outfile)) {
    case OUTFILE_OPEN:
      break;
    case OUTFILE_DANGLING_LINK:
      failwith(_("File creation error: ") + printable(outfile) + _(" (dangling symbolic link)") +
               "\n");
    case OUTFILE_FAILED:
      failwith(witherror("File creation error: ", outfile, errno));
  }
  chooseoutputcode(infile);
}

void printreport(const std::string& infile, const std::string& outfile) {
  if (quiet) return;
  const std::string source = reportname(infile);
  const std::string target = reportname(outfile);
  std::fprintf(stderr, "%s", _("\n\n\t\t\tConversion Report\n"));
  std::fprintf(stderr, "%s", _("\t\t\t-----------------\n\n"));
  std::fprintf(stderr, "\t%-35s: %15s\n", _("Source File"), source.c_str());
  std::fprintf(stderr, "\t%-35s: %15s\n", _("Target File"), target.c_str());
  std::fprintf(stderr, "\t%-35s: %15d\n", _("Number of Command(s)"), commandcount);
  std::fprintf(stderr, "\t%-35s: %15d\n", _("Number of Variable(s)"), variablecount);
  std::fprintf(stderr, "\t%-35s: %15d\n", _("Number of Token(s)"), tokencount);
  std::fputs(renamedlines().c_str(), stderr);  // nothing when no name was renamed
  std::fprintf(stderr, "%s", _("\n\n\tConversion Completed.\n"));
}

// ": FILE, line L, column C: what", for a conversion error.
std::string errorplace(int code, const std::string& infile) {
  const TextPosition at = textposition(conversionerrorat(code));
  std::string where = ": " + reportname(infile) + _(", line ") + std::to_string(at.line) +
                      _(", column ") + std::to_string(at.column) + ": ";
  return where + conversionproblem(code);
}

// One conversion from InFile to OutFile (empty: standard output), or in place to the file
// read (which may differ from InFile in letter case); returns the status.
int convertfile(const std::string& infile, const std::string& given, bool inplace = false) {
  allocatesource();
  prepareconverter();
  const std::string read = readinfile(infile);
  const std::string& outfile = inplace ? read : given;
  openoutput(infile, outfile);
  const int result = convertsource();
  if (result == OUTPUT_WRITE_ERROR) {
    failwith(
        witherror("File write error: ",
                  outfile.empty() || isstdio(outfile) ? std::string(_("standard output")) : outfile,
                  output.error));
  }
  if (result == OUTPUT_REPLACE_ERROR)
    failwith(witherror("File creation error: ", outfile, output.error));
  if (result != CONVERTED) converror(result, errorplace(result, infile).c_str());
  std::fputs(clashwarnings(reportname(infile)).c_str(), stderr);  // --plain-names only
  printreport(inplace ? read : infile, outfile);
  return 0;
}

// Each file of -i is converted in a process of its own (inplace.h); the status is the worst
// of them.
int convertinplace(const std::vector<std::string>& names) {
  int worst = 0;
  for (const std::string& name : names) {
    std::fflush(stderr);
    const pid_t child = startinplacechild();
    if (child < 0 && errno == ENOMEM) {
      // No memory for the process: the status of every failure for memory.
      std::fputs(_("Not enough memory to run...\n"), stderr);
      if (worst == 0) worst = MEMORY_STATUS;
      continue;
    }
    if (child < 0) {
      std::fprintf(stderr, "%s", witherror("File conversion error: ", name, errno).c_str());
      worst = FAIL_STATUS;
      continue;
    }
    if (child == 0) {
      if (isstdio(name))
        failwith(_("File open error: -: standard input cannot be converted in place\n"));
      std::exit(convertfile(inputname(name, false), "", true));
    }
    const int code = waitinplacechild(child);
    // 255 (a file or conversion error) is worse than 1 (out of memory), which is worse than 0.
    if (code == FAIL_STATUS || (code != 0 && worst == 0)) worst = code;
  }
  return worst;
}

// A descriptor 0, 1 or 2 that is closed gets /dev/null, so that no file opened later takes
// its number and receives what was meant for standard input, output or error.
void openclosedstandarddescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

enum LongOnly { HELP_OPTION = 256, VERSION_OPTION, PLAIN_NAMES_OPTION };

constexpr option LONG_OPTIONS[] = {
    {"commands", no_argument, nullptr, 'c'},
    {"english", no_argument, nullptr, 'e'},
    {"help", no_argument, nullptr, HELP_OPTION},
    {"in-place", no_argument, nullptr, 'i'},
    {"johab", no_argument, nullptr, 'j'},
    {"korean", no_argument, nullptr, 'k'},
    {"plain-names", no_argument, nullptr, PLAIN_NAMES_OPTION},
    {"quiet", no_argument, nullptr, 'q'},
    {"to", required_argument, nullptr, 't'},
    {"utf8", no_argument, nullptr, 'u'},
    {"variables", no_argument, nullptr, 'v'},
    {"cp949", no_argument, nullptr, 'w'},
    {"version", no_argument, nullptr, VERSION_OPTION},
    {nullptr, 0, nullptr, 0},
};

// Options stand anywhere (getopt_long puts the names after them), "--" ends them. Capitals
// act as the small letters. The leading ":" reports a missing code of -t as such.
constexpr char SHORT_OPTIONS[] = ":cehijkqt:uvwCEHIJKQT:UVW";

const char* longname(int value) {
  for (const option& o : LONG_OPTIONS) {
    if (o.name != nullptr && o.val == value) return o.name;
  }
  return "";
}

// The message for what getopt_long did not take, with the argument made printable.
[[noreturn]] void optionerror(int c, char** argv) {
  const char* argument = argv[optind - 1];
  const bool islong = argument[0] == '-' && argument[1] == '-';
  if (c == ':')
    usageerror(i18n::format(_("qmcnv: the option %s needs a code: johab, utf8 or cp949\n"),
                            printable(argument).c_str()));
  if (islong && optopt != 0)
    usageerror(i18n::format(_("qmcnv: the option --%s takes no value\n"), longname(optopt)));
  const std::string name = !islong ? std::string("-") + static_cast<char>(optopt) : argument;
  usageerror(i18n::format(_("qmcnv: unknown option \"%s\"\n"), printable(name).c_str()));
}

// `given` is the option as it was written, -t or --to.
void choosecode(const char* name, const char* given) {
  SourceCode code;
  if (!codenamed(name, &code))
    usageerror(i18n::format(_("qmcnv: unknown code \"%s\" for %s: johab, utf8 or cp949\n"),
                            printable(name).c_str(), given));
  codechosen = true;
  chosencode = code;
}

// Takes the options; returns whether -i was given.
bool takeoptions(int argc, char** argv) {
  bool inplace = false;
  opterr = 0;  // our own messages, with the argument made printable
  for (int c; (c = ::getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr)) != -1;) {
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    switch (c) {
      case 'c':
        commandsonly = true;
        break;
      case 'e':
        direction = ENGLISH_TO_KOREAN;
        break;
      case 'k':
        direction = KOREAN_TO_ENGLISH;
        break;
      case 'v':
        variablesonly = true;
        break;
      case 'j':
        textencoding = ENCODING_JOHAB;
        break;
      case 'u':
        textencoding = ENCODING_UTF8;
        break;
      case 'w':
        textencoding = ENCODING_CP949;
        break;
      case 'i':
        inplace = true;
        break;
      case 'q':
        quiet = true;
        break;
      case PLAIN_NAMES_OPTION:
        namesettings.plain = true;
        break;
      case 't': {
        // The code stands in the option's own word (-tX, --to=X) or in the next one.
        const char* option = argv[optind - 1] == optarg ? argv[optind - 2] : argv[optind - 1];
        choosecode(optarg, option[0] == '-' && option[1] == '-' ? "--to" : "-t");
        break;
      }
      case 'h':
        showusage(true);
      case HELP_OPTION:
        writeandexit(std::string(_(BANNER.data())) + _(USAGE.data()) + _(LONG_USAGE.data()),
                     "help");
      case VERSION_OPTION:
        writeandexit(std::string(VERSION), "version");
      default:
        optionerror(c, argv);
    }
  }
  return inplace;
}

}  // namespace

// Whether the user's messages are in a language of their own: under the C or POSIX locale
// (C.UTF-8 included) the texts are the program's own, and gettext need not be set up.
bool translated() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0) continue;
    const std::string_view locale(value);
    return locale != "C" && locale != "POSIX" && locale.rfind("C.", 0) != 0;
  }
  return false;
}

int qmcnvmain(int argc, char** argv) {
  openclosedstandarddescriptors();
  installmemoryhandler();
  if (translated()) i18n::setup();
  // A closed pipe is reported as a failed write, not ended silently by the signal; a
  // signal that ends the program removes an unfinished OutFile first.
  installreplacementcleanup();
  // With no InFile and standard input not a terminal, qmcnv is a filter, as iconv is.
  const bool filter = !::isatty(STDIN_FILENO);
  if (argc <= 1 && !filter) showusage(true);
  const bool inplace = takeoptions(argc, argv);
  std::vector<std::string> names(argv + optind, argv + argc);
  if (names.empty() && filter && !inplace) names.push_back("-");
  showbanner();
  if (names.empty()) {
    puttranslated("No InFile given.\n\n");
    puttranslated(USAGE);
    return FAIL_STATUS;
  }
  if (inplace) return convertinplace(names);
  if (names.size() > 2) {
    usageerror(std::string(_("Too many file names: ")) + printable(names[2]) +
               _(" is a third name; qmcnv takes InFile and at most one OutFile, and -i converts "
                 "several files in place\n"));
  }
  const std::string infile = inputname(names[0], true);
  const std::string outfile = names.size() > 1 ? outputname(names[1]) : std::string();
  return convertfile(infile, outfile);
}
