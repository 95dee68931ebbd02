#pragma once
// The program's frame: command line, files, banner, usage and report.

#include <string>
#include <string_view>

inline constexpr std::string_view BANNER =
    "QM Korean/English command converter Version 1.00\n"
    "Free software under the GNU General Public License, version 2 or later.\n"
    "\n";

inline constexpr std::string_view USAGE =
    "QMCNV - Convert Korean/English Command (or Variable) to English/Korean.\n"
    "\n"
    "Usage:\n"
    "\tQMCNV [option] InFile [OutFile]\n"
    "\n"
    "Option:\n"
    "\t  -c : Command(s) only\n"
    "\t  -e : English to Korean\n"
    "\t  -h : Display help message\n"
    "\t  -j : Johab text\n"
    "\t* -k : Korean to English\n"
    "\t  -u : UTF-8 text\n"
    "\t  -v : Variable(s) only\n"
    "\n"
    "\t* = Default.\n";

// What --version prints.
inline constexpr std::string_view VERSION = "qmcnv " QMCNV_VERSION "\n";

// Runs the whole program and returns its exit status (most failures exit directly).
int qmcnvmain(int argc, char** argv);

void showbanner();

// The banner when `banner` is set, then the usage text; exits with status 0.
[[noreturn]] void showusage(bool banner);

// Reads InFile and prepares the output; ".BAS" is appended to names whose last part has no
// ".", unless they name an existing device, FIFO or socket.
void openfiles(std::string& infile, std::string& outfile);

void printreport(const std::string& infile, const std::string& outfile);
