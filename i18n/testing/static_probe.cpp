// A statically linked program that sets up its messages and prints what it got: the codeset,
// a catalogue text and glibc's reason for ENOENT, each on a line of its own.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "i18n/i18n.h"

int main() {
  i18n::setup();
  std::printf("%s\n%s\n%s\n", i18n::codeset().c_str(), _("File open error: "),
              std::strerror(ENOENT));
}
