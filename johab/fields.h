#pragma once
// The arithmetic of a modern Hangul syllable's Johab code: bit 15 set, then the 5-bit
// initial, medial and final fields. Unicode orders the 11,172 syllables by component
// index, so a syllable's code is its three indices looked up in the tables below.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace johab {

// Johab's field values for the component indices of the standard syllable order:
// initial 0..18 (ㄱ..ㅎ), medial 0..20 (ㅏ..ㅣ), final 0..27 (0 = none, then ㄱ..ㅎ).
inline constexpr std::array<uint8_t, 19> initialfield = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                         12, 13, 14, 15, 16, 17, 18, 19, 20};
inline constexpr std::array<uint8_t, 21> medialfield = {
    3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,  // ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ
    18, 19, 20, 21, 22, 23, 26, 27, 28, 29};     // ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ
// none ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ, then ㄿ ㅀ ㅁ ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ
inline constexpr std::array<uint8_t, 28> finalfield = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
    15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
};

inline constexpr uint8_t fillinitial = 1, fillmedial = 2, fillfinal = 1;

// Compatibility jamo U+3131..U+314E (consonants), each as an initial field when it can
// begin a syllable, else as a final field.
struct JamoConsonant {
  uint8_t initial;  // 0 when the consonant cannot begin a syllable
  uint8_t final;
};
inline constexpr std::array<JamoConsonant, 30> consonantfields = {{
    {2, 0},   // ㄱ
    {3, 0},   // ㄲ
    {0, 4},   // ㄳ
    {4, 0},   // ㄴ
    {0, 6},   // ㄵ
    {0, 7},   // ㄶ
    {5, 0},   // ㄷ
    {6, 0},   // ㄸ
    {7, 0},   // ㄹ
    {0, 10},  // ㄺ
    {0, 11},  // ㄻ
    {0, 12},  // ㄼ
    {0, 13},  // ㄽ
    {0, 14},  // ㄾ
    {0, 15},  // ㄿ
    {0, 16},  // ㅀ
    {8, 0},   // ㅁ
    {9, 0},   // ㅂ
    {10, 0},  // ㅃ
    {0, 20},  // ㅄ
    {11, 0},  // ㅅ
    {12, 0},  // ㅆ
    {13, 0},  // ㅇ
    {14, 0},  // ㅈ
    {15, 0},  // ㅉ
    {16, 0},  // ㅊ
    {17, 0},  // ㅋ
    {18, 0},  // ㅌ
    {19, 0},  // ㅍ
    {20, 0},  // ㅎ
}};

inline constexpr char32_t firstsyllable = 0xac00, lastsyllable = 0xd7a3;
inline constexpr char32_t firstjamo = 0x3131, lastconsonant = 0x314e, lastjamo = 0x3163;

constexpr uint16_t compose(uint8_t initial, uint8_t medial, uint8_t final) {
  return static_cast<uint16_t>(0x8000 | initial << 10 | medial << 5 | final);
}

// The Johab code of a modern syllable or compatibility jamo, or 0 for any other character
// (ASCII included).
constexpr uint16_t codeof(char32_t c) {
  if (c >= firstsyllable && c <= lastsyllable) {
    const unsigned s = c - firstsyllable;
    return compose(initialfield[s / (21 * 28)], medialfield[s / 28 % 21], finalfield[s % 28]);
  }
  if (c >= firstjamo && c <= lastconsonant) {
    const JamoConsonant j = consonantfields[c - firstjamo];
    return j.initial ? compose(j.initial, fillmedial, fillfinal)
                     : compose(fillinitial, fillmedial, j.final);
  }
  if (c > lastconsonant && c <= lastjamo)
    return compose(fillinitial, medialfield[c - lastconsonant - 1], fillfinal);
  return 0;
}

// The inverse of a field table: index + 1 for each 5-bit value, 0 where no index has it.
template <std::size_t N>
constexpr std::array<uint8_t, 32> indexof(const std::array<uint8_t, N>& fields) {
  std::array<uint8_t, 32> index{};
  for (std::size_t i = 0; i < N; ++i) index[fields[i]] = static_cast<uint8_t>(i + 1);
  return index;
}
inline constexpr std::array<uint8_t, 32> initialindex = indexof(initialfield);
inline constexpr std::array<uint8_t, 32> medialindex = indexof(medialfield);
inline constexpr std::array<uint8_t, 32> finalindex = indexof(finalfield);

// The modern syllable a Johab code stands for, or 0 when it is not one (a jamo, a
// symbol, hanja, or no character at all).
constexpr char32_t syllableof(uint16_t code) {
  if (!(code & 0x8000)) return 0;
  const unsigned i = initialindex[code >> 10 & 31], m = medialindex[code >> 5 & 31],
                 f = finalindex[code & 31];
  if (i == 0 || m == 0 || f == 0) return 0;
  return firstsyllable + ((i - 1) * 21 + (m - 1)) * 28 + (f - 1);
}

// A byte with bit 7 set begins a two-byte Johab character; its second byte may be any value
// from 31h up, a backslash's 5Ch included, so Johab text is walked a character at a time.
constexpr bool isleadbyte(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

// The length of the Johab character at s[i]: two bytes for a lead byte followed by another
// byte, else one.
constexpr std::size_t charwidth(std::string_view s, std::size_t i) {
  return isleadbyte(s[i]) && i + 1 < s.size() ? 2 : 1;
}

// Decodes the UTF-8 character at s[i]; advances i. Returns a value above 0x10ffff for
// malformed input (a stray or missing continuation byte, an over-long or surrogate form).
inline constexpr char32_t badutf8 = 0x110000;
constexpr char32_t decodeutf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<uint8_t>(s[i++]);
  if (b0 < 0x80) return b0;
  const int extra = b0 >= 0xf0 ? 3 : b0 >= 0xe0 ? 2 : b0 >= 0xc2 ? 1 : -1;
  if (extra < 0 || b0 >= 0xf5) return badutf8;
  char32_t c = b0 & (0x3f >> extra);
  for (int k = extra; k > 0; --k) {
    if (i >= s.size()) return badutf8;
    const auto b = static_cast<uint8_t>(s[i]);
    if ((b & 0xc0) != 0x80) return badutf8;
    ++i;
    c = c << 6 | (b & 0x3f);
  }
  constexpr char32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
  if (c < smallest[extra] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return badutf8;
  return c;
}

}  // namespace johab
