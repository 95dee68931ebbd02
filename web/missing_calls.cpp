// System calls the page's C library lacks, for code the page never runs (qmcnv's in-place
// conversion forks a process per file and carries the file's extended attributes over; the
// page converts one text, file to file).
#include <sys/xattr.h>

#include <cerrno>

extern "C" int prctl(int, ...) {
  errno = ENOSYS;
  return -1;
}

extern "C" ssize_t getxattr(const char*, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

extern "C" ssize_t listxattr(const char*, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}

extern "C" ssize_t flistxattr(int, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}

extern "C" int fsetxattr(int, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

extern "C" int fremovexattr(int, const char*) {
  errno = ENOTSUP;
  return -1;
}
