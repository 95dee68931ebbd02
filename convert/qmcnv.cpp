#include "convert/qmcnv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convert/engine.h"
#include "convert/fatal.h"
#include "convert/filenames.h"
#include "convert/output.h"
#include "convert/settings.h"
#include "convert/source.h"

namespace {

void put(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

[[noreturn]] void failwith(const std::string& message) {
  fail(message.c_str());
}

std::string witherror(const std::string& message, int error) {
  return message + " (" + std::strerror(error) + ")\n";
}

// Only the second character of an option counts; upper case acts as lower case.
void takeoption(const char* argument) {
  char c = argument[1];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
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
    case 'h':
      showusage(false);
    default:
      break;
  }
}

int openinfile(const std::string& infile) {
  int handle = ::open(infile.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0 && errno == ENOENT) {
    const std::string match = matchignoringcase(infile);
    if (!match.empty()) handle = ::open(match.c_str(), O_RDONLY | O_CLOEXEC);
  }
  return handle;
}

void readinfile(const std::string& infile) {
  const int handle = openinfile(infile);
  if (handle < 0) failwith("File open error: " + infile);
  const SourceResult result = readsource(handle);
  const int error = errno;
  ::close(handle);
  switch (result) {
    case SOURCE_TAKEN:
      return;
    case SOURCE_READ_FAILED:
      failwith(witherror("File read error: " + infile, error));
    case SOURCE_TOO_LONG:
      failwith("File too long: " + infile + " holds more than " + std::to_string(SOURCE_TEXT_MAX) +
               " bytes of text\n");
    case SOURCE_HAS_ZERO:
      failwith("File holds a zero byte: " + infile + " is no BASIC text\n");
  }
}

std::string targetname(const std::string& outfile) {
  return outfile.empty() ? std::string("standard output") : outfile;
}

}  // namespace

void showbanner() {
  put(BANNER);
}

void showusage(bool banner) {
  if (banner) showbanner();
  put(USAGE);
  std::exit(0);
}

void openfiles(std::string& infile, std::string& outfile) {
  allocatesource();
  prepareconverter();
  infile = withdefaultextension(infile);
  readinfile(infile);
  if (outfile.empty()) {
    openstdoutput();
    return;
  }
  outfile = withdefaultextension(outfile);
  if (!openoutfile(outfile)) failwith("File creation error: " + outfile);
}

void printreport(const std::string& infile, const std::string& outfile) {
  const std::string source = reportname(infile);
  const std::string target = outfile.empty() ? std::string("CON:") : reportname(outfile);
  std::fprintf(stderr, "\n\n\t\t\tConversion Report\n");
  std::fprintf(stderr, "\t\t\t-----------------\n\n");
  std::fprintf(stderr, "\t%-35s: %15s\n", "Source File", source.c_str());
  std::fprintf(stderr, "\t%-35s: %15s\n", "Target File", target.c_str());
  std::fprintf(stderr, "\t%-35s: %15d\n", "Number of Command(s)", commandcount);
  std::fprintf(stderr, "\t%-35s: %15d\n", "Number of Variable(s)", variablecount);
  std::fprintf(stderr, "\t%-35s: %15d\n", "Number of Token(s)", tokencount);
  std::fprintf(stderr, "\n\n\tConversion Completed.\n");
}

int qmcnvmain(int argc, char** argv) {
  // A closed pipe is reported as a failed write, not ended silently by the signal.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc <= 1) showusage(true);
  showbanner();
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) takeoption(argv[i]);
  if (i == argc) {
    put("No InFile given.\n\n");
    put(USAGE);
    return FAIL_STATUS;
  }
  std::string infile = argv[i];
  std::string outfile = i + 1 < argc ? argv[i + 1] : "";
  openfiles(infile, outfile);
  const int result = convertsource();
  if (result == OUTPUT_WRITE_ERROR) {
    failwith(witherror("File write error: " + targetname(outfile), output.error));
  }
  if (result == OUTPUT_REPLACE_ERROR) failwith("File creation error: " + outfile);
  if (result != CONVERTED) converror(result);
  printreport(infile, outfile);
  return 0;
}
