#pragma once
// Korean words are written in the sources as UTF-8 and held by the converter as Johab
// bytes: a two-byte code with bit 15 set and three 5-bit fields (initial, medial, final).
// The conversion below runs at compile time for every literal of the keyword table.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace johab {

// Johab field values of the 19 initials, 21 medials and 28 finals (index 0: no final) of
// a modern syllable, in Unicode order.
inline constexpr std::uint8_t SYLLABLE_INITIAL[19] = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  // ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ
    12, 13, 14, 15, 16, 17, 18, 19, 20,      // ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ
};
inline constexpr std::uint8_t SYLLABLE_MEDIAL[21] = {
    3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,  // ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ
    18, 19, 20, 21, 22, 23, 26, 27, 28, 29,      // ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ
};
inline constexpr std::uint8_t SYLLABLE_FINAL[28] = {
    1,                                       // none (fill)
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  // ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ
    12, 13, 14, 15, 16, 17,                  // ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28,  // ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ
    29,                                      // ㅎ
};

// A lone consonant letter (U+3131..U+314E) is its initial with fill medial and final, or,
// for a cluster that cannot begin a syllable, fill initial and medial with the final.
struct LoneConsonant {
  std::uint8_t initial;
  std::uint8_t final;
};
inline constexpr LoneConsonant LONE_CONSONANT[30] = {
    {2, 1},  {3, 1},  {1, 4},  {4, 1},  {1, 6},  {1, 7},   // ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ
    {5, 1},  {6, 1},  {7, 1},  {1, 10}, {1, 11}, {1, 12},  // ㄷ ㄸ ㄹ ㄺ ㄻ ㄼ
    {1, 13}, {1, 14}, {1, 15}, {1, 16}, {8, 1},  {9, 1},   // ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ
    {10, 1}, {1, 20}, {11, 1}, {12, 1}, {13, 1}, {14, 1},  // ㅃ ㅄ ㅅ ㅆ ㅇ ㅈ
    {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}, {20, 1},  // ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ
};

inline constexpr std::uint8_t FILL_INITIAL = 1;
inline constexpr std::uint8_t FILL_MEDIAL = 2;
inline constexpr std::uint8_t FILL_FINAL = 1;
inline constexpr char32_t FIRST_SYLLABLE = 0xac00;      // 가
inline constexpr char32_t LAST_SYLLABLE = 0xd7a3;       // 힣
inline constexpr char32_t FIRST_LETTER = 0x3131;        // ㄱ
inline constexpr char32_t FIRST_VOWEL_LETTER = 0x314f;  // ㅏ
inline constexpr char32_t LAST_LETTER = 0x3163;         // ㅣ

constexpr std::uint16_t compose(unsigned initial, unsigned medial, unsigned final) {
  return static_cast<std::uint16_t>(0x8000 | initial << 10 | medial << 5 | final);
}

// The Johab code of a Hangul syllable or letter, or 0 for any other character.
constexpr std::uint16_t code(char32_t c) {
  if (c >= FIRST_SYLLABLE && c <= LAST_SYLLABLE) {
    const unsigned n = c - FIRST_SYLLABLE;
    return compose(SYLLABLE_INITIAL[n / 588], SYLLABLE_MEDIAL[n / 28 % 21], SYLLABLE_FINAL[n % 28]);
  }
  if (c >= FIRST_LETTER && c < FIRST_VOWEL_LETTER) {
    const LoneConsonant& l = LONE_CONSONANT[c - FIRST_LETTER];
    return compose(l.initial, FILL_MEDIAL, l.final);
  }
  if (c >= FIRST_VOWEL_LETTER && c <= LAST_LETTER) {
    return compose(FILL_INITIAL, SYLLABLE_MEDIAL[c - FIRST_VOWEL_LETTER], FILL_FINAL);
  }
  return 0;
}

// Johab text of at most N - 1 bytes, zero-terminated; `valid` is false when the UTF-8
// input was malformed, held a character with no Johab code or did not fit.
template <std::size_t N>
struct Text {
  char bytes[N] = {};
  std::size_t size = 0;
  bool valid = true;
  constexpr std::string_view view() const { return {bytes, size}; }
};

// ASCII stays as it is; Hangul syllables and letters become their two Johab bytes.
template <std::size_t N>
constexpr Text<N> fromutf8(std::string_view utf8) {
  Text<N> out;
  auto put = [&out](unsigned byte) {
    if (out.size + 1 >= N) {
      out.valid = false;
      return;
    }
    out.bytes[out.size++] = static_cast<char>(byte);
  };
  for (std::size_t i = 0; i < utf8.size() && out.valid;) {
    const unsigned lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      put(lead);
      ++i;
      continue;
    }
    // Every Hangul character is a three-byte sequence 1110xxxx 10xxxxxx 10xxxxxx.
    if ((lead & 0xf0) != 0xe0 || i + 3 > utf8.size()) {
      out.valid = false;
      break;
    }
    const unsigned b2 = static_cast<unsigned char>(utf8[i + 1]);
    const unsigned b3 = static_cast<unsigned char>(utf8[i + 2]);
    if ((b2 & 0xc0) != 0x80 || (b3 & 0xc0) != 0x80) {
      out.valid = false;
      break;
    }
    const std::uint16_t c = code(char32_t((lead & 0x0f) << 12 | (b2 & 0x3f) << 6 | (b3 & 0x3f)));
    if (c == 0) {
      out.valid = false;
      break;
    }
    put(c >> 8);
    put(c & 0xff);
    i += 3;
  }
  return out;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N];
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <Utf8Literal S>
inline constexpr Text<sizeof(S.text)> literal = fromutf8<sizeof(S.text)>({S.text,
                                                                          sizeof(S.text) - 1});

}  // namespace johab

// "만약"_johab is the Johab form of the UTF-8 literal, converted while compiling.
template <johab::Utf8Literal S>
constexpr std::string_view operator""_johab() {
  static_assert(johab::literal<S>.valid, "literal holds a character with no Johab code");
  return johab::literal<S>.view();
}
