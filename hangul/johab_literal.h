#pragma once
// UTF-8 to Johab at compile time, so that Korean literals can be written readably and still
// reach the display library as the two-byte Johab code it draws.
//
//   constexpr const char* title = "색 설정"_johab.c_str();   // or .bytes() for const uint8_t*
//
// ASCII passes through unchanged. A modern Hangul syllable (U+AC00..U+D7A3) and a Hangul
// compatibility jamo (U+3131..U+3163) become two Johab bytes, first byte high. Any other
// character, and malformed UTF-8, stops the compilation of a _johab literal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace johab {

// Johab's 5-bit field values for the component indices of the standard syllable order:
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

// The Johab code of one character, or 0 when it has none here (ASCII included).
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

// Decodes the UTF-8 character at s[i]; advances i. Returns a value above 0x10ffff for
// malformed input.
constexpr char32_t decodeutf8(std::string_view s, std::size_t& i) {
  constexpr char32_t bad = 0x110000;
  const auto b0 = static_cast<uint8_t>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xf0 ? 3 : b0 >= 0xe0 ? 2 : b0 >= 0xc0 ? 1 : -1;
  if (extra < 0 || b0 >= 0xf8) return bad;
  char32_t c = b0 & (0x3f >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size()) return bad;
    const auto b = static_cast<uint8_t>(s[i++]);
    if ((b & 0xc0) != 0x80) return bad;
    c = c << 6 | (b & 0x3f);
  }
  return c;
}

// Converts UTF-8 to Johab into out (which may be null, to measure). Returns the number of
// bytes, or npos when a character has no Johab form here or the UTF-8 is malformed.
inline constexpr std::size_t npos = static_cast<std::size_t>(-1);
constexpr std::size_t convert(std::string_view utf8, char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = decodeutf8(utf8, i);
    if (c < 0x80) {
      if (out) out[n] = static_cast<char>(c);
      ++n;
      continue;
    }
    const uint16_t code = codeof(c);
    if (code == 0) return npos;
    if (out) {
      out[n] = static_cast<char>(code >> 8);
      out[n + 1] = static_cast<char>(code & 0xff);
    }
    n += 2;
  }
  return n;
}

// A zero-terminated Johab string of fixed length, built at compile time.
template <std::size_t N>
struct Text {
  char data[N + 1] = {};
  constexpr const char* c_str() const { return data; }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data); }
  static constexpr std::size_t size() { return N; }
  constexpr operator const char*() const { return data; }
  operator const uint8_t*() const { return bytes(); }
};

// The UTF-8 source of a _johab literal, as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char data[N] = {};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) data[i] = s[i];
  }
  constexpr std::string_view view() const { return {data, N - 1}; }
};

void unsupported_character_in_johab_literal();  // never defined: a use stops compilation

template <Utf8Literal S>
consteval auto make() {
  constexpr std::size_t n = convert(S.view(), nullptr);
  if constexpr (n == npos) {
    unsupported_character_in_johab_literal();
    return Text<0>{};
  } else {
    Text<n> t;
    convert(S.view(), t.data);
    return t;
  }
}

template <Utf8Literal S>
inline constexpr auto literal = make<S>();

// Runtime conversion, for text that comes from outside (command lines, test data). Characters
// without a Johab form here become '?'.
inline std::string fromutf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = decodeutf8(utf8, i);
    const uint16_t code = c < 0x80 ? 0 : codeof(c);
    if (c < 0x80)
      out += static_cast<char>(c);
    else if (code == 0)
      out += '?';
    else {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xff);
    }
  }
  return out;
}

}  // namespace johab

// "한글"_johab is a static, zero-terminated Johab string: "한글"_johab.c_str() is a constant
// pointer usable in constexpr tables.
template <johab::Utf8Literal S>
constexpr const auto& operator""_johab() {
  return johab::literal<S>;
}
