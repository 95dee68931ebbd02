#pragma once
// UTF-8 to Johab at compile time, so that Korean literals can be written readably and still
// be held as the two-byte Johab code the programs compare and draw.
//
//   constexpr const char* title = "색 설정"_johab.c_str();   // or .bytes(), .view()
//
// ASCII passes through unchanged. A modern Hangul syllable (U+AC00..U+D7A3) and a Hangul
// compatibility jamo (U+3131..U+3163) become two Johab bytes, first byte high. Any other
// character, and malformed UTF-8, stops the compilation of a _johab literal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "johab/fields.h"

namespace johab {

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

// Johab text of at most N - 1 bytes, zero-terminated, converted by a constant expression
// from text whose length is not a template argument (a table of UTF-8 words). `valid` is
// false when the UTF-8 was malformed, held a character with no form here or did not fit.
template <std::size_t N>
struct Bounded {
  char bytes[N] = {};
  std::size_t size = 0;
  bool valid = false;
  constexpr std::string_view view() const { return {bytes, size}; }
};

template <std::size_t N>
constexpr Bounded<N> bounded(std::string_view utf8) {
  Bounded<N> out;
  const std::size_t n = convert(utf8, nullptr);
  if (n == npos || n + 1 > N) return out;
  convert(utf8, out.bytes);
  out.size = n;
  out.valid = true;
  return out;
}

// A zero-terminated Johab string of fixed length, built at compile time.
template <std::size_t N>
struct Text {
  char data[N + 1] = {};
  constexpr const char* c_str() const { return data; }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data); }
  static constexpr std::size_t size() { return N; }
  constexpr std::string_view view() const { return {data, N}; }
  constexpr operator const char*() const { return data; }
  operator const uint8_t*() const { return bytes(); }
  constexpr operator std::string_view() const { return view(); }
  friend constexpr bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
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

}  // namespace johab

// "한글"_johab is a static, zero-terminated Johab string: "한글"_johab.c_str() is a constant
// pointer usable in constexpr tables, and it converts to a std::string_view of its bytes.
template <johab::Utf8Literal S>
constexpr const auto& operator""_johab() {
  return johab::literal<S>;
}
