// The check for line numbers that occur twice in the source, compared as digit strings.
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

// Every line start but the first lies past a line end, and a line with a number holds a
// digit, so a text has at most this many numbered lines.
constexpr std::size_t MAX_LINES = SOURCE_TEXT_MAX / 2 + 1;
constexpr std::size_t MAX_SLOTS = 1 << 16;  // twice MAX_LINES, rounded up to a power of two
constexpr std::size_t FIRST_SLOTS = 1 << 10;

// Numbers of up to five digits without a leading zero (nearly all line numbers) are one
// bit each in a bitmap by value; any other digit string goes to the hash table.
constexpr std::size_t BITMAP_DIGITS = 5;
constexpr std::size_t BITMAP_VALUES = 100000;
std::uint64_t* seenvalues;

LineNumber* linelist;
std::size_t lines;
// Open addressing over linelist: a slot holds a record's position plus one, 0 when free.
// The table starts small and doubles when half full, so a short text touches little.
std::uint16_t* linehash;
std::size_t slotmask;

std::uint32_t hashdigits(const unsigned char* p, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h ^ h >> 16;
}

std::uint16_t* freeslot(const unsigned char* digits, std::size_t n) {
  std::size_t slot = hashdigits(digits, n) & slotmask;
  while (linehash[slot] != 0) {
    const LineNumber& known = linelist[linehash[slot] - 1];
    if (known.length == n && std::memcmp(sourcetext + known.offset, digits, n) == 0) return nullptr;
    slot = (slot + 1) & slotmask;
  }
  return &linehash[slot];
}

void growhash() {
  slotmask = slotmask * 2 + 1;
  std::memset(linehash, 0, (slotmask + 1) * sizeof(std::uint16_t));
  for (std::size_t i = 0; i < lines; ++i) {
    *freeslot(sourcetext + linelist[i].offset, linelist[i].length) =
        static_cast<std::uint16_t>(i + 1);
  }
}

// Adds the number to linelist; false when it is already there.
bool recordlinenumber(const unsigned char* digits, std::size_t n, std::uint32_t value) {
  if (n <= BITMAP_DIGITS && (digits[0] != '0' || n == 1)) {
    std::uint64_t& word = seenvalues[value / 64];
    const std::uint64_t bit = std::uint64_t{1} << (value % 64);
    if ((word & bit) != 0) return false;
    word |= bit;
    return true;
  }
  std::uint16_t* slot = freeslot(digits, n);
  if (slot == nullptr) return false;
  linelist[lines++] = {static_cast<std::uint16_t>(digits - sourcetext),
                       static_cast<std::uint16_t>(n)};
  *slot = static_cast<std::uint16_t>(lines);
  if (2 * lines > slotmask) growhash();
  return true;
}

// The next CR or LF, or nullptr when the text has none left.
const unsigned char* nextlineend(const unsigned char* p, const unsigned char* end) {
  const auto* cr =
      static_cast<const unsigned char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
  const unsigned char* stop = cr != nullptr ? cr : end;
  const auto* lf =
      static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
  return lf != nullptr ? lf : cr;
}

bool isdigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// The line start that first holds the same number as `digits`: the lines are walked again,
// which only a failing run does.
const unsigned char* firstuse(const unsigned char* digits, std::size_t n) {
  const unsigned char* p = sourcetext;
  const unsigned char* end = sourcetext + sourcelength;
  while (p != nullptr && p < digits) {
    while (*p == ' ' || *p == '\t') ++p;
    const unsigned char* q = p;
    while (isdigit(*q)) ++q;
    if (static_cast<std::size_t>(q - p) == n && std::memcmp(p, digits, n) == 0) return p;
    p = nextlineend(q, end);
    if (p != nullptr) p += p[0] == '\r' && p[1] == '\n' ? 2 : 1;
  }
  return digits;
}

}  // namespace

const unsigned char* duplicatenumber;
const unsigned char* firstnumber;

int checklinenumbers() {
  if (linelist == nullptr) {
    // None of them is read before it is written or cleared below, so none is zeroed here:
    // calloc would clear and fault in all their 270 KB, where a short text touches little.
    linelist = static_cast<LineNumber*>(allocateunzeroed(MAX_LINES * sizeof(LineNumber)));
    linehash = static_cast<std::uint16_t*>(allocateunzeroed(MAX_SLOTS * sizeof(std::uint16_t)));
    seenvalues = static_cast<std::uint64_t*>(allocateunzeroed(BITMAP_VALUES / 8 + 8));
  }
  std::memset(seenvalues, 0, BITMAP_VALUES / 8 + 8);
  lines = 0;
  slotmask = FIRST_SLOTS - 1;
  std::memset(linehash, 0, FIRST_SLOTS * sizeof(std::uint16_t));
  const unsigned char* p = sourcetext;
  const unsigned char* end = sourcetext + sourcelength;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) return NO_CONVERSION_ERROR;
    if (isdigit(*p)) {
      const unsigned char* q = p;
      std::uint32_t value = 0;  // of the first digits, as many as the bitmap takes
      for (; isdigit(*q); ++q) {
        if (q - p < static_cast<std::ptrdiff_t>(BITMAP_DIGITS)) value = value * 10 + (*q - '0');
      }
      if (!recordlinenumber(p, static_cast<std::size_t>(q - p), value)) {
        duplicatenumber = p;
        firstnumber = firstuse(p, static_cast<std::size_t>(q - p));
        return DUPLICATE_LINE_NUMBER;
      }
      p = q;
    }
    p = nextlineend(p, end);
    if (p == nullptr || p[1] == 0) return NO_CONVERSION_ERROR;
    // The next line starts after the whole line end: CR LF, a lone CR or a lone LF.
    p += p[0] == '\r' && p[1] == '\n' ? 2 : 1;
  }
}
