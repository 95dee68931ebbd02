#pragma once
// CP949 (the Unified Hangul Code of Korean Windows; EUC-KR is its first part) and Johab, for
// whole texts. Both hold the same characters: the 11,172 modern syllables, the jamo and the
// symbols and hanja of KS X 1001. Syllables and jamo are arithmetic:
// - the 2,350 common syllables of KS X 1001 (commonsyllables.h) stand at B0A1..C8FE, 94 to a
//   row, in syllable order;
// - the other 8,822 follow in syllable order at 8141..C652: lead bytes 81..A0 take the
//   trail bytes 41..5A, 61..7A and 81..FE (178 to a row), lead bytes A1..C6 only 41..5A,
//   61..7A and 81..A0 (84 to a row);
// - the jamo U+3131..U+3163 stand at A4A1..A4D3.
// Symbols and hanja come from a table generated from glibc iconv (johab/kstable.h). ASCII
// stays ASCII both ways.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "johab/commonsyllables.h"
#include "johab/fields.h"
#include "johab/transcode.h"

namespace johab {

inline constexpr std::size_t syllablecount = lastsyllable - firstsyllable + 1;
inline constexpr std::size_t commoncount = 2350;
inline constexpr unsigned commonfirstlead = 0xb0, commonfirsttrail = 0xa1, commonrow = 94;
inline constexpr unsigned widerows = 0xa0 - 0x81 + 1, widerow = 178, narrowrow = 84;
inline constexpr uint16_t firstjamocode = 0xa4a1;

// Whether a modern syllable is one of KS X 1001's 2,350 common syllables.
constexpr bool iscommonsyllable(char32_t c) {
  if (c < firstsyllable || c > lastsyllable) return false;
  const std::size_t i = c - firstsyllable;
  return (commonsyllablebits[i / 64] >> (i % 64) & 1) != 0;
}

namespace detail {

// Position of a trail byte among 41..5A, 61..7A, 81..FE; -1 for any other byte.
constexpr int extendedtrail(unsigned trail) {
  if (trail >= 0x41 && trail <= 0x5a) return static_cast<int>(trail - 0x41);
  if (trail >= 0x61 && trail <= 0x7a) return static_cast<int>(trail - 0x61 + 26);
  if (trail >= 0x81 && trail <= 0xfe) return static_cast<int>(trail - 0x81 + 52);
  return -1;
}

constexpr unsigned extendedtrailbyte(unsigned position) {
  return position < 26   ? 0x41 + position
         : position < 52 ? 0x61 + position - 26
                         : 0x81 + position - 52;
}

struct Cp949Tables {
  std::array<uint16_t, syllablecount> codes{};                // syllable index -> CP949
  std::array<uint16_t, commoncount> common{};                 // rank -> syllable index
  std::array<uint16_t, syllablecount - commoncount> other{};  // rank -> syllable index
};

constexpr Cp949Tables makecp949tables() {
  Cp949Tables t;
  std::size_t common = 0, other = 0;
  for (std::size_t i = 0; i < syllablecount; ++i) {
    if (iscommonsyllable(static_cast<char32_t>(firstsyllable + i))) {
      t.codes[i] = static_cast<uint16_t>((commonfirstlead + common / commonrow) << 8 |
                                         (commonfirsttrail + common % commonrow));
      t.common[common++] = static_cast<uint16_t>(i);
    } else {
      const std::size_t wide = widerows * widerow;
      const unsigned lead =
          other < wide ? 0x81 + other / widerow : 0xa1 + (other - wide) / narrowrow;
      const unsigned position = other < wide ? other % widerow : (other - wide) % narrowrow;
      t.codes[i] = static_cast<uint16_t>(lead << 8 | extendedtrailbyte(position));
      t.other[other++] = static_cast<uint16_t>(i);
    }
  }
  return t;
}

inline constexpr Cp949Tables cp949tables = makecp949tables();

}  // namespace detail

// The CP949 code of a modern syllable or compatibility jamo; 0 for any other character.
constexpr uint16_t cp949codeof(char32_t c) {
  if (c >= firstsyllable && c <= lastsyllable) return detail::cp949tables.codes[c - firstsyllable];
  if (c >= firstjamo && c <= lastjamo)
    return static_cast<uint16_t>(firstjamocode + (c - firstjamo));
  return 0;
}

// The modern syllable or jamo a CP949 code stands for; 0 for a symbol, hanja or no character.
constexpr char32_t cp949character(uint16_t code) {
  const unsigned lead = code >> 8, trail = code & 0xff;
  if (lead >= commonfirstlead && trail >= commonfirsttrail && trail <= 0xfe) {
    const std::size_t rank = (lead - commonfirstlead) * commonrow + (trail - commonfirsttrail);
    return rank < commoncount ? firstsyllable + detail::cp949tables.common[rank] : 0;
  }
  if (code >= firstjamocode && code <= firstjamocode + (lastjamo - firstjamo))
    return firstjamo + (code - firstjamocode);
  const int position = detail::extendedtrail(trail);
  if (lead < 0x81 || lead > 0xc6 || position < 0) return 0;
  std::size_t rank;
  if (lead <= 0xa0) {
    rank = (lead - 0x81) * widerow + static_cast<std::size_t>(position);
  } else {
    if (position >= static_cast<int>(narrowrow)) return 0;
    rank = widerows * widerow + (lead - 0xa1) * narrowrow + static_cast<std::size_t>(position);
  }
  return rank < syllablecount - commoncount ? firstsyllable + detail::cp949tables.other[rank] : 0;
}

// CP949 into Johab, into a buffer of the caller's with room for cp949.size() bytes (every
// character keeps its length, so the buffer may be the text itself); *length gets the
// bytes written. On failure *failure tells
// where: invalidcp949, incompletecp949, or nojohabform for the few symbols Johab lacks.
bool fromcp949(std::string_view cp949, char* out, std::size_t* length, Failure* failure = nullptr);
bool fromcp949(std::string_view cp949, std::string& out, Failure* failure = nullptr);

// Johab into CP949. Fails on a Johab pair that stands for no character (invalidjohab,
// incompletejohab) or, for the few symbols CP949 lacks, nocp949form.
bool tocp949(std::string_view johabtext, std::string& out, Failure* failure = nullptr);

// Whether a byte pair lies where CP949 (rows A1..AC and CA..FD, trail bytes A1..FE) or
// Johab (D9..DE and E0..F9, trail bytes 31..7E and 91..FE) keep their symbols and hanja.
constexpr bool iscp949symbolpair(unsigned lead, unsigned trail) {
  const bool kstrail = trail >= 0xa1 && trail <= 0xfe;
  return kstrail && ((lead >= 0xa1 && lead <= 0xac) || (lead >= 0xca && lead <= 0xfd));
}

constexpr bool isjohabsymbolpair(unsigned lead, unsigned trail) {
  const bool symboltrail = (trail >= 0x31 && trail <= 0x7e) || (trail >= 0x91 && trail <= 0xfe);
  return symboltrail && ((lead >= 0xd9 && lead <= 0xde) || (lead >= 0xe0 && lead <= 0xf9));
}

// Whether a CP949 byte pair has a character, as its structure says (syllables and jamo
// exactly, symbols and hanja by their rows); for telling it from Johab without iconv.
constexpr bool iscp949pair(unsigned char lead, unsigned char trail) {
  return cp949character(static_cast<uint16_t>(lead << 8 | trail)) != 0 ||
         iscp949symbolpair(lead, trail);
}

}  // namespace johab
