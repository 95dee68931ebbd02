// The input text in one zero-terminated block.
#include "convert/source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "convert/bytes.h"
#include "convert/fatal.h"
#include "i18n/i18n.h"

unsigned char* sourcetext;
std::size_t sourcelength;

namespace {

std::size_t sourcecapacity;  // bytes of a file the block has room for

// The end of a text: its terminating zero and the slack the short copies read.
void terminate(std::size_t length) {
  std::memset(sourcetext + length, 0, 1 + COPY_SLACK);
}

}  // namespace

void reservesource(std::size_t bytes) {
  if (sourcetext != nullptr && bytes <= sourcecapacity) return;
  void* block = std::realloc(sourcetext, bytes + 1 + COPY_SLACK);
  if (block == nullptr) outofmemory(_("Not enough memory...\n\n"));
  sourcetext = static_cast<unsigned char*>(block);
  if (sourcecapacity == 0) terminate(0);
  sourcecapacity = bytes;
}

void allocatesource() {
  reservesource(SOURCE_SIZE);
}

SourceResult takesource(std::size_t count) {
  const void* mark = std::memchr(sourcetext, END_MARK, count);
  const std::size_t length =
      mark != nullptr
          ? static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - sourcetext)
          : count;
  sourcelength = 0;
  if (std::memchr(sourcetext, 0, length) != nullptr) {
    terminate(0);
    return SOURCE_HAS_ZERO;
  }
  if (length > SOURCE_TEXT_MAX) {
    terminate(0);
    return SOURCE_TOO_LONG;
  }
  terminate(length);
  sourcelength = length;
  return SOURCE_TAKEN;
}

bool readsourcefile(int handle, std::size_t* count) {
  // A regular file is read into a block of its size and one byte more, which shows the end
  // (or that it grew); a pipe or device into a block that doubles as it fills.
  constexpr std::size_t LIMIT = SOURCE_FILE_MAX + 1;
  struct stat st;
  std::size_t room = 16384;
  if (::fstat(handle, &st) == 0 && S_ISREG(st.st_mode))
    room = static_cast<std::size_t>(st.st_size) < LIMIT ? static_cast<std::size_t>(st.st_size) + 1
                                                        : LIMIT;
  reservesource(room);
  *count = 0;
  while (*count < LIMIT) {
    if (*count == sourcecapacity)
      reservesource(sourcecapacity * 2 < LIMIT ? sourcecapacity * 2 : LIMIT);
    const ssize_t n = ::read(handle, sourcetext + *count, sourcecapacity - *count);
    if (n < 0) {
      if (errno == EINTR) continue;
      terminate(0);
      sourcelength = 0;
      return false;
    }
    if (n == 0) break;
    *count += static_cast<std::size_t>(n);
  }
  return true;
}

SourceResult loadsource(const void* bytes, std::size_t count) {
  reservesource(count < SOURCE_SIZE ? count : SOURCE_SIZE);
  if (count > SOURCE_SIZE) count = SOURCE_SIZE;
  if (count > 0) std::memcpy(sourcetext, bytes, count);
  return takesource(count);
}
