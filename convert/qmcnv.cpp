#include "convert/qmcnv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convert/engine.h"
#include "convert/fatal.h"
#include "convert/filenames.h"
#include "convert/input.h"
#include "convert/output.h"
#include "convert/replacement.h"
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
    case 'j':
      textencoding = ENCODING_JOHAB;
      break;
    case 'u':
      textencoding = ENCODING_UTF8;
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
  if (handle < 0) failwith("File open error: " + infile + "\n");
  const SourceResult result = readinput(handle, textencoding);
  const int error = errno;
  ::close(handle);
  switch (result) {
    case SOURCE_TAKEN:
      return;
    case SOURCE_READ_FAILED:
      failwith(witherror("File read error: " + infile, error));
    case SOURCE_TOO_LONG:
      failwith("File too long: " + infile + " holds more than " + std::to_string(SOURCE_TEXT_MAX) +
               " bytes of text" + (inputform.utf8 ? " in Johab\n" : "\n"));
    case SOURCE_NOT_CONVERTIBLE:
      failwith("File conversion error: " + infile + ": " + johab::describe(inputfailure) + "\n");
    case SOURCE_HAS_ZERO:
      failwith("File holds a zero byte: " + infile + " is no BASIC text\n");
  }
}

// A device, FIFO or socket is taken as named; any other name without a "." in its last
// part gets ".BAS".
std::string filename(const std::string& name) {
  return isspecialfile(name) ? name : withdefaultextension(name);
}

bool asksversion(int argc, char** argv) {
  for (int i = 1; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) return true;
  }
  return false;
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
  infile = filename(infile);
  readinfile(infile);
  if (outfile.empty()) {
    openstdoutput();
  } else {
    outfile = filename(outfile);
    switch (openoutfile(outfile)) {
      case OUTFILE_OPEN:
        break;
      case OUTFILE_DANGLING_LINK:
        failwith("File creation error: " + outfile + " (dangling symbolic link)\n");
      case OUTFILE_FAILED:
        failwith("File creation error: " + outfile + "\n");
    }
  }
  if (inputform.utf8) useutf8output(inputform.bom);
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
  // A closed pipe is reported as a failed write, not ended silently by the signal; a
  // signal that ends the program removes an unfinished OutFile first.
  installreplacementcleanup();
  if (argc <= 1) showusage(true);
  if (asksversion(argc, argv)) {
    // A version that cannot be written (a full disk, a closed pipe) is no success.
    if (std::fwrite(VERSION.data(), 1, VERSION.size(), stdout) != VERSION.size() ||
        std::fflush(stdout) != 0) {
      std::fprintf(stderr, "qmcnv: cannot write the version: %s\n", std::strerror(errno));
      return FAIL_STATUS;
    }
    return 0;
  }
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
  if (result == OUTPUT_REPLACE_ERROR) failwith("File creation error: " + outfile + "\n");
  if (result != CONVERTED) converror(result);
  printreport(infile, outfile);
  return 0;
}
