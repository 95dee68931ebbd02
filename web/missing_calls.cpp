// System calls the page's C library lacks, for code the page never runs (qmcnv's in-place
// conversion forks a process per file; the page converts one text, file to file).
#include <cerrno>

extern "C" int prctl(int, ...) {
  errno = ENOSYS;
  return -1;
}
