/*
 * Declares the program's entry point and the texts it shows about itself. The banner and usage go
 * to standard error for -h or when no file is named, while --help joins them with the long usage
 * on standard output. N_ leaves the English as it stands, and the lookup through _() happens when
 * a text is printed, so a changed wording here needs the same change in the catalogue.
 */
#pragma once
// The program's frame: command line, files, banner, usage and report.

#include <string>
#include <string_view>

#include "i18n/mark.h"

// --help hands data() straight to _(), which reads up to a zero byte, so this and the usage texts
// must stay views of whole literals.
inline constexpr std::string_view BANNER =
    N_("QM Korean/English command converter Version 1.00\n"
       "Free software under the GNU General Public License, version 2 or later.\n"
       "\n");

inline constexpr std::string_view USAGE =
    N_("QMCNV - Convert Korean/English Command (or Variable) to English/Korean.\n"
       "\n"
       "Usage:\n"
       "\tQMCNV [option] InFile [OutFile]\n"
       "\tQMCNV -i [option] File...\n"
       "\n"
       "Option:\n"
       "\t  -c : Command(s) only\n"
       "\t  -e : English to Korean\n"
       "\t  -h : Display help message\n"
       "\t  -i : Convert each File in place\n"
       "\t  -j : Johab text\n"
       "\t* -k : Korean to English\n"
       "\t  -q : Quiet: no banner or report\n"
       "\t  -t CODE : Output in CODE: johab, utf8 or cp949\n"
       "\t  -u : UTF-8 text\n"
       "\t  -v : Variable(s) only\n"
       "\t  -w : CP949 (EUC-KR) text\n"
       "\n"
       "\t* = Default.\n");

// What --help adds to the usage.
inline constexpr std::string_view LONG_USAGE =
    N_("\n"
       "Long options: --commands (-c), --english (-e), --help, --in-place (-i),\n"
       "\t--johab (-j), --korean (-k), --quiet (-q), --to=CODE (-t), --utf8 (-u),\n"
       "\t--variables (-v), --cp949 (-w), --version, and --plain-names: romanized\n"
       "\tnames as they are, a warning for each clash. \"--\" ends the options.\n"
       "A \"-\" as InFile reads standard input, as OutFile writes standard output.\n"
       "With no InFile, standard input that is no terminal is converted to standard output.\n");

// What --version prints.
inline constexpr std::string_view VERSION = "qmcnv " QMCNV_VERSION "\n";

// Runs the whole program and returns its exit status (most failures exit directly).
int qmcnvmain(int argc, char** argv);
