// The source-code detection rule described in detect.h.
#include "convert/detect.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "convert/encoding.h"
#include "johab/cp949.h"
#include "johab/fields.h"
#include "johab/transcode.h"

namespace {

// What each byte pair with a lead byte of 80h or above is in either reading, one lookup
// per pair.
enum PairBits : std::uint8_t {
  JOHAB_CHARACTER = 1,
  JOHAB_COMMON = 2,
  CP949_CHARACTER = 4,
  CP949_COMMON = 8,
};

// The cells that hold a symbol in the rows of symbols, as trail-byte ranges (the code tables
// of johab/kstable.h hold the same; a test compares every pair). A misread text often lands
// on an empty cell there, and then its reading does not decode; the rows of hanja are full.
struct SymbolCells {
  unsigned lead;
  unsigned char ranges[6][2];
};
constexpr SymbolCells CP949_SYMBOLS[] = {
    {0xa1, {{0xa1, 0xfe}}},
    {0xa2, {{0xa1, 0xe7}}},
    {0xa3, {{0xa1, 0xfe}}},
    {0xa4, {{0xa1, 0xfe}}},
    {0xa5, {{0xa1, 0xaa}, {0xb0, 0xb9}, {0xc1, 0xd8}, {0xe1, 0xf8}}},
    {0xa6, {{0xa1, 0xe4}}},
    {0xa7, {{0xa1, 0xef}}},
    {0xa8, {{0xa1, 0xa4}, {0xa6, 0xa6}, {0xa8, 0xaf}, {0xb1, 0xfe}}},
    {0xa9, {{0xa1, 0xfe}}},
    {0xaa, {{0xa1, 0xf3}}},
    {0xab, {{0xa1, 0xf6}}},
    {0xac, {{0xa1, 0xc1}, {0xd1, 0xf1}}},
};
constexpr SymbolCells JOHAB_SYMBOLS[] = {
    {0xd9, {{0x31, 0x7e}, {0x91, 0xe8}}},
    {0xda, {{0x31, 0x7e}, {0x91, 0xa0}, {0xd4, 0xfe}}},
    {0xdb, {{0x31, 0x3a}, {0x40, 0x49}, {0x51, 0x68}, {0x71, 0x7e}, {0x91, 0x9a}, {0xa1, 0xe4}}},
    {0xdc, {{0x31, 0x7e}, {0x91, 0x91}, {0xa1, 0xa4}, {0xa6, 0xa6}, {0xa8, 0xaf}, {0xb1, 0xfe}}},
    {0xdd, {{0x31, 0x7e}, {0x91, 0xf3}}},
    {0xde, {{0x31, 0x7e}, {0x91, 0x98}, {0xa1, 0xc1}, {0xd1, 0xf1}}},
};

// Built from the characters rather than from the codes, which keeps it cheap enough for the
// compiler.
constexpr std::array<std::uint8_t, 0x8000> PAIRS = [] {
  std::array<std::uint8_t, 0x8000> t{};
  auto at = [&t](unsigned code) -> std::uint8_t& { return t[code - 0x8000]; };
  for (char32_t c = johab::firstsyllable; c <= johab::lastsyllable; ++c) {
    const bool common = johab::iscommonsyllable(c);
    at(johab::codeof(c)) |= JOHAB_CHARACTER | (common ? JOHAB_COMMON : 0);
    at(johab::cp949codeof(c)) |= CP949_CHARACTER | (common ? CP949_COMMON : 0);
  }
  for (char32_t c = johab::firstjamo; c <= johab::lastjamo; ++c) {
    at(johab::codeof(c)) |= JOHAB_CHARACTER;
    at(johab::cp949codeof(c)) |= CP949_CHARACTER;
  }
  // Hanja by their rows, symbols by their cells.
  for (unsigned lead = 0xca; lead <= 0xfd; ++lead) {
    for (unsigned trail = 0xa1; trail <= 0xfe; ++trail) at(lead << 8 | trail) |= CP949_CHARACTER;
  }
  for (unsigned lead = 0xe0; lead <= 0xf9; ++lead) {
    for (unsigned trail = 0x31; trail <= 0xfe; ++trail) {
      if (johab::isjohabsymbolpair(lead, trail)) at(lead << 8 | trail) |= JOHAB_CHARACTER;
    }
  }
  auto mark = [&at](const auto& rows, std::uint8_t bit) {
    for (const SymbolCells& row : rows) {
      for (const auto& range : row.ranges) {
        for (unsigned trail = range[0]; trail != 0 && trail <= range[1]; ++trail)
          at(row.lead << 8 | trail) |= bit;
      }
    }
  };
  mark(CP949_SYMBOLS, CP949_CHARACTER);
  mark(JOHAB_SYMBOLS, JOHAB_CHARACTER);
  return t;
}();

// Where the eight-byte words of nothing but ASCII from i end: most of a text is ASCII.
std::size_t pastasciiwords(std::string_view text, std::size_t i) {
  while (i + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
    i += 8;
  }
  return i;
}

struct Readings {
  Plausibility johab;
  Plausibility cp949;
};

Readings readpairs(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // What every pair so far is (the bits all pairs share), and the common syllables counted
  // without a branch.
  unsigned shared = JOHAB_CHARACTER | CP949_CHARACTER;
  std::size_t pairs = 0, johabcommon = 0, cp949common = 0;
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    if (i + 1 == n) {  // a lead byte with nothing after it
      shared = 0;
      break;
    }
    const unsigned bits = PAIRS[(p[i] - 0x80) << 8 | p[i + 1]];
    shared &= bits;
    johabcommon += bits >> 1 & 1;
    cp949common += bits >> 3 & 1;
    ++pairs;
    i += 2;
  }
  static_assert(JOHAB_COMMON == 2 && CP949_COMMON == 8);
  return {{(shared & JOHAB_CHARACTER) != 0, pairs, johabcommon},
          {(shared & CP949_CHARACTER) != 0, pairs, cp949common}};
}

struct Utf8Evidence {
  std::size_t hangul = 0;  // valid sequences of Hangul (syllables and jamo)
  std::size_t broken = 0;  // runs of bytes that begin no valid sequence
  std::size_t firstbroken = 0;
};

// The length of the UTF-8 sequence a byte begins: 0 for ASCII, 1 for a byte that begins
// none (a continuation byte, C0, C1, F5..FF).
constexpr std::array<std::uint8_t, 256> UTF8_LENGTH = [] {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0x80; b <= 0xff; ++b) t[b] = 1;
  for (int b = 0xc2; b <= 0xdf; ++b) t[b] = 2;
  for (int b = 0xe0; b <= 0xef; ++b) t[b] = 3;
  for (int b = 0xf0; b <= 0xf4; ++b) t[b] = 4;
  return t;
}();

// Whether the n bytes at p are a valid UTF-8 sequence (no over-long form, no surrogate,
// nothing past U+10FFFF) once its lead byte has said its length.
bool validsequence(const unsigned char* p, std::size_t n) {
  for (std::size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xc0) != 0x80) return false;
  }
  switch (p[0]) {
    case 0xe0:
      return p[1] >= 0xa0;
    case 0xed:
      return p[1] < 0xa0;
    case 0xf0:
      return p[1] >= 0x90;
    case 0xf4:
      return p[1] < 0x90;
    default:
      return true;
  }
}

// With `whole` false the count stops once the rest of the text, all Hangul, could not make
// the Hangul outnumber the broken runs.
Utf8Evidence readutf8(std::string_view text, bool whole) {
  Utf8Evidence e;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  bool inbroken = false;
  for (std::size_t i = 0; i < size;) {
    if (const std::size_t after = pastasciiwords(text, i); after != i) {
      i = after;
      inbroken = false;
      continue;
    }
    const std::size_t n = UTF8_LENGTH[p[i]];
    if (n == 0) {
      ++i;
      inbroken = false;
      continue;
    }
    if (n >= 2 && i + n <= size && validsequence(p + i, n)) {
      // Hangul syllables lead with EA..ED, the compatibility jamo with E3.
      if (n == 3 && (p[i] == 0xe3 || (p[i] >= 0xea && p[i] <= 0xed))) {
        std::size_t j = i;
        e.hangul += ishangul(johab::decodeutf8(text, j));
      }
      i += n;
      inbroken = false;
      continue;
    }
    if (!inbroken && e.broken++ == 0) e.firstbroken = i;
    inbroken = true;
    ++i;  // a broken sequence costs one byte: the next may begin a good one
    if (!whole && e.broken > e.hangul + (size - i) / 3) break;
  }
  return e;
}

}  // namespace

bool utf8hangulahead(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t after = pastasciiwords(text, i); after != i) {
      i = after;
      continue;
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const char32_t c = johab::decodeutf8(text, i);
    if (c == johab::badutf8) return false;
    if (ishangul(c)) return true;
  }
  return false;
}

Plausibility johabplausibility(std::string_view text) {
  return readpairs(text).johab;
}

Plausibility cp949plausibility(std::string_view text) {
  return readpairs(text).cp949;
}

Detection detectcode(std::string_view text) {
  if (startswithbom(text) || (utf8hangulahead(text) && johab::isvalidutf8(text)))
    return {CODE_UTF8, false, 0};
  // The ASCII before the first byte of 80h or above reads the same in every code.
  const std::size_t ascii = pastasciiwords(text, 0);
  if (ascii == text.size()) return {CODE_JOHAB, false, 0};
  const Utf8Evidence utf8 = readutf8(text, false);
  if (utf8.hangul > utf8.broken) return {CODE_UTF8, true, utf8.firstbroken};
  const Readings r = readpairs(text.substr(ascii));
  if (r.johab.decodes != r.cp949.decodes)
    return {r.cp949.decodes ? CODE_CP949 : CODE_JOHAB, false, 0};
  // Both readings walk the same pairs, so their shares of common syllables compare as counts.
  if (r.johab.decodes) return {r.cp949.common > r.johab.common ? CODE_CP949 : CODE_JOHAB, false, 0};
  // A text that is no Johab or CP949 either and holds Hangul in UTF-8 is UTF-8 gone wrong.
  const Utf8Evidence whole = readutf8(text, true);
  if (whole.hangul > 0) return {CODE_UTF8, true, whole.firstbroken};
  return {CODE_JOHAB, false, 0};
}
