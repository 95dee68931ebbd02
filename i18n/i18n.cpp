// Locale set-up for the programs' messages: the user's LC_MESSAGES, the C locale for the rest.
#include "i18n/i18n.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace i18n {

std::string codeset() {
  const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (!user) return nl_langinfo(CODESET);
  std::string name = nl_langinfo_l(CODESET, user);
  freelocale(user);
  return name;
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
