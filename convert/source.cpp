#include "convert/source.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "convert/bytes.h"
#include "convert/fatal.h"

unsigned char* sourcetext;
std::size_t sourcelength;

void allocatesource() {
  if (sourcetext != nullptr) return;
  sourcetext = static_cast<unsigned char*>(std::calloc(SOURCE_FILE_MAX + 1 + COPY_SLACK, 1));
  if (sourcetext == nullptr) fail("Not enough memory...\n\n");
}

SourceResult takesource(std::size_t count) {
  const void* mark = std::memchr(sourcetext, END_MARK, count);
  const std::size_t length =
      mark != nullptr
          ? static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - sourcetext)
          : count;
  sourcelength = 0;
  if (length > SOURCE_TEXT_MAX) {
    sourcetext[0] = 0;
    return SOURCE_TOO_LONG;
  }
  std::memset(sourcetext + length, 0, SOURCE_SIZE - length);
  if (std::memchr(sourcetext, 0, length) != nullptr) {
    sourcetext[0] = 0;
    return SOURCE_HAS_ZERO;
  }
  sourcelength = length;
  return SOURCE_TAKEN;
}

bool readsourcefile(int handle, std::size_t* count) {
  allocatesource();
  *count = 0;
  while (*count < SOURCE_FILE_MAX + 1) {
    const ssize_t n = ::read(handle, sourcetext + *count, SOURCE_FILE_MAX + 1 - *count);
    if (n < 0) {
      if (errno == EINTR) continue;
      sourcetext[0] = 0;
      sourcelength = 0;
      return false;
    }
    if (n == 0) break;
    *count += static_cast<std::size_t>(n);
  }
  return true;
}

SourceResult loadsource(const void* bytes, std::size_t count) {
  allocatesource();
  if (count > SOURCE_SIZE) count = SOURCE_SIZE;
  if (count > 0) std::memcpy(sourcetext, bytes, count);
  return takesource(count);
}
