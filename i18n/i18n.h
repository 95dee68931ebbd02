// The translation of the texts both programs write to a terminal: i18n::setup() once at the
// start of main, then _("text") wherever a text is printed (N_("text") marks one for the
// catalogue where it is translated later). Include it in .cpp files only: gmock has an _ too.
#pragma once

#include <libintl.h>

#include <string>

#include "i18n/mark.h"

#define _(text) ::gettext(text)

namespace i18n {

// The catalogue of both programs (qm.mo).
inline constexpr const char* domain = "qm";

// Takes the language of messages (LC_MESSAGES) from the environment and binds the catalogue,
// found in the installed locale directory or in $QM_LOCALEDIR, so that _() and the C
// library's messages (strerror, getopt) come out in the codeset of the user's LC_CTYPE.
// Every other category, LC_CTYPE included, stays "C": the programs' byte handling (ctype
// calls on Johab bytes, iconv, number formatting) sees the C locale whatever the user's.
void setup();

// The codeset of the user's LC_CTYPE, as nl_langinfo(CODESET) names it there ("UTF-8",
// "EUC-KR", "ANSI_X3.4-1968" for C or a locale that is not installed); read from the
// environment each time, while the process itself stays in "C".
std::string codeset();

}  // namespace i18n
