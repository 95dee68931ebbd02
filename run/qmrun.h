#pragma once
// qmrun's frame: the command line, the messages and the exit status.

#include <string_view>

#include "i18n/mark.h"

inline constexpr std::string_view QMRUN_USAGE =
    N_("Usage: qmrun [OPTION]... PROGRAM\n"
       "Runs a Korean BASIC program (Johab, UTF-8 or CP949; Korean or English keywords)\n"
       "with PC-BASIC: on a terminal in its text interface, as a filter when standard input\n"
       "or output is no terminal, in a window with --window or for a program that draws.\n"
       "\n"
       "  -j, --johab     the program is Johab text\n"
       "  -u, --utf8      the program is UTF-8 text\n"
       "  -w, --cp949     the program is CP949 (EUC-KR) text\n"
       "      --window    run in PC-BASIC's window\n"
       "      --stay      leave PC-BASIC at its prompt when the program ends\n"
       "      --check     list the words PC-BASIC lacks and the forms used, run nothing\n"
       "      --help      show this help\n"
       "      --version   show the version\n"
       "\n"
       "Exit status: 0 the program ended, 1 it could not be run, 2 it stopped on an error,\n"
       "3 its input ended first, 128+N ended by signal N (130: Ctrl-C).\n");

inline constexpr std::string_view QMRUN_VERSION = "qmrun " QMCNV_VERSION "\n";

enum QmrunStatus {
  RUN_ENDED = 0,
  RUN_NOT_RUN = 1,
  RUN_ERROR = 2,
  RUN_INPUT_ENDED = 3,
};

int qmrunmain(int argc, char** argv);
