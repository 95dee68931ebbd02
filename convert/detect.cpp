// The source-code detection rule described in detect.h.
#include "convert/detect.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "convert/encoding.h"
#include "johab/cp949.h"
#include "johab/fields.h"
#include "johab/kstable.h"
#include "johab/transcode.h"

namespace {

// What each byte pair with a lead byte of 80h or above is in either reading, one lookup
// per pair.
enum PairBits : std::uint8_t {
  JOHAB_CHARACTER = 1,
  JOHAB_COMMON = 2,
  CP949_CHARACTER = 4,
  CP949_COMMON = 8,
  // A pair in the rows of symbols, which have empty cells: the code table tells.
  JOHAB_SYMBOLROW = 16,
  CP949_SYMBOLROW = 32,
};

// Built from the characters rather than from the codes, which keeps it cheap enough for the
// compiler. The rows of hanja are full; a reading of a misread text often lands on an empty
// cell of a row of symbols, and then it does not decode.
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
  // Hanja by their rows; symbols by their rows, to be looked up.
  for (unsigned lead = 0xa1; lead <= 0xfd; ++lead) {
    for (unsigned trail = 0xa1; trail <= 0xfe; ++trail) {
      if (!johab::iscp949symbolpair(lead, trail)) continue;
      std::uint8_t& bits = at(lead << 8 | trail);
      if ((bits & CP949_CHARACTER) == 0) bits |= lead < 0xca ? CP949_SYMBOLROW : CP949_CHARACTER;
    }
  }
  for (unsigned lead = 0xd9; lead <= 0xf9; ++lead) {
    for (unsigned trail = 0x31; trail <= 0xfe; ++trail) {
      if (!johab::isjohabsymbolpair(lead, trail)) continue;
      std::uint8_t& bits = at(lead << 8 | trail);
      if ((bits & JOHAB_CHARACTER) == 0) bits |= lead < 0xe0 ? JOHAB_SYMBOLROW : JOHAB_CHARACTER;
    }
  }
  return t;
}();

// A pair's bits with its cell in a row of symbols looked up.
unsigned lookedup(unsigned bits, unsigned lead, unsigned trail) {
  const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
  if ((bits & JOHAB_SYMBOLROW) != 0 && johab::kstable::johabcharacter(code) != 0)
    bits |= JOHAB_CHARACTER;
  if ((bits & CP949_SYMBOLROW) != 0 && johab::kstable::cp949symbol(code) != 0)
    bits |= CP949_CHARACTER;
  return bits;
}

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
    unsigned bits = PAIRS[(p[i] - 0x80) << 8 | p[i + 1]];
    if ((bits & (JOHAB_SYMBOLROW | CP949_SYMBOLROW)) != 0) [[unlikely]]
      bits = lookedup(bits, p[i], p[i + 1]);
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
