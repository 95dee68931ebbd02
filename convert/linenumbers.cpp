#include <cstdint>
#include <cstring>

#include "convert/engine.h"
#include "convert/fatal.h"

namespace {

// A line number as the digit string it is written with, compared as text.
struct LineNumber {
  std::uint16_t offset;
  std::uint16_t length;
};

// Every line start but the first lies two bytes past a CR, so a text has at most this many.
constexpr std::size_t MAX_LINES = SOURCE_TEXT_MAX / 2 + 1;
constexpr std::size_t HASH_SLOTS = 1 << 16;

struct HashSlot {
  std::uint32_t generation;  // the slot is in use when this is the current run's
  std::uint16_t line;
};

LineNumber* linelist;
HashSlot* linehash;
std::uint32_t generation;

std::uint32_t hashdigits(const unsigned char* p, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h ^ h >> 16;
}

// Adds the number to linelist; false when it is already there.
bool recordlinenumber(const unsigned char* digits, std::size_t n, std::size_t& lines) {
  for (std::uint32_t slot = hashdigits(digits, n) % HASH_SLOTS;; slot = (slot + 1) % HASH_SLOTS) {
    HashSlot& s = linehash[slot];
    if (s.generation != generation) {
      s.generation = generation;
      s.line = static_cast<std::uint16_t>(lines);
      linelist[lines++] = {static_cast<std::uint16_t>(digits - sourcetext),
                           static_cast<std::uint16_t>(n)};
      return true;
    }
    const LineNumber& known = linelist[s.line];
    if (known.length == n && std::memcmp(sourcetext + known.offset, digits, n) == 0) return false;
  }
}

bool isdigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int checklinenumbers() {
  if (linelist == nullptr) {
    linelist = static_cast<LineNumber*>(allocate(MAX_LINES * sizeof(LineNumber)));
    linehash = static_cast<HashSlot*>(allocate(HASH_SLOTS * sizeof(HashSlot)));
  }
  ++generation;
  std::size_t lines = 0;
  const unsigned char* end = sourcetext + sourcelength;
  const unsigned char* p = sourcetext;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) return NO_CONVERSION_ERROR;
    if (isdigit(*p)) {
      const unsigned char* q = p;
      while (isdigit(*q)) ++q;
      if (!recordlinenumber(p, static_cast<std::size_t>(q - p), lines))
        return DUPLICATE_LINE_NUMBER;
      p = q;
    }
    const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
    if (cr == nullptr) return NO_CONVERSION_ERROR;
    p = static_cast<const unsigned char*>(cr);
    if (p[1] == 0) return NO_CONVERSION_ERROR;
    p += 2;
  }
}
