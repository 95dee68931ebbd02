// Locale set-up for the programs' messages: the user's LC_MESSAGES, the C locale for the rest.
#include "i18n/i18n.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace i18n {

std::string codeset() {
  // newlocale() would leave the process alone, but a statically linked glibc answers
  // nl_langinfo_l() for it with the C locale's codeset; the category is put back at once.
  const std::string saved = setlocale(LC_CTYPE, nullptr);
  std::string name = setlocale(LC_CTYPE, "") ? nl_langinfo(CODESET) : "";
  setlocale(LC_CTYPE, saved.c_str());
  return name.empty() ? nl_langinfo(CODESET) : name;
}

void setup() {
  setlocale(LC_MESSAGES, "");
  const char* dir = std::getenv("QM_LOCALEDIR");
  bindtextdomain(domain, dir && *dir ? dir : QM_LOCALEDIR);
  textdomain(domain);
  // gettext converts to the codeset of LC_CTYPE, which stays C here; name the user's instead,
  // for glibc's own catalogue ("libc": strerror, getopt's messages) as well.
  const std::string target = codeset();
  bind_textdomain_codeset(domain, target.c_str());
  bind_textdomain_codeset("libc", target.c_str());
}

}  // namespace i18n
