#pragma once
// The scanner: cuts the text at scanpos into the next token.

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/bytes.h"
#include "convert/source.h"

enum TokenClass {
  TK_NONE = 0,      // no token: blanks that run up to the end of the text
  TK_DELIM = 1,     // operator, end of statement, end of an empty text, a byte no token takes
  TK_VARIABLE = 2,  // identifier that is no keyword
  TK_NUMBER = 3,
  TK_COMMAND = 4,  // keyword, "?", the comment marker "'"
  TK_NAME = 5,     // a name not yet classified
  TK_STRING = 6,
};

// Conversion error codes.
enum ConversionError {
  STRING_OPEN_AT_END = 0,
  STRING_OPEN_AT_CR = 1,  // at the end of its line: CR or LF
  DUPLICATE_LINE_NUMBER = 6,
  STRING_TOO_LONG = 22,
};
inline constexpr int NO_CONVERSION_ERROR = -1;

inline constexpr std::size_t STRING_LIMIT = 512;  // a literal's contents stay below this
inline constexpr std::size_t TOKENBUF_SIZE = SOURCE_SIZE + COPY_SLACK;  // any token fits

extern const unsigned char* scanpos;
extern const unsigned char* tokenstart;  // where the current token begins in the text
extern unsigned char* tokenbuf;          // the current token, zero-terminated
extern std::size_t tokenlength;
extern std::uint16_t tokengroup;  // keyword group of the current token, 0 for none
extern int tokencount;
extern int scanerror;  // a conversion error found by the last nexttoken, or NO_CONVERSION_ERROR

// Bytes that continue a name: letters, digits, "_" and the type marks "$", "#", "!", "%".
inline constexpr std::array<bool, 256> NAME_BYTE = [] {
  std::array<bool, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 32] = true;
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (unsigned char c : {'_', '$', '#', '!', '%'}) t[c] = true;
  return t;
}();

// A byte of 0x80 or above starts a two-byte character when a byte of 0x20 or above
// follows it. The byte after a lead byte is at most the terminating zero.
inline bool startstwobyte(const unsigned char* p) {
  return p[0] >= 0x80 && p[1] >= 0x20;
}

inline bool continuesname(const unsigned char* p) {
  return NAME_BYTE[*p] || startstwobyte(p);
}

// Reads the token at scanpos into tokenbuf and moves scanpos past it (not past a comment
// marker). A string literal that is not closed properly sets scanerror.
TokenClass nexttoken();

// Moves scanpos past the end of its line (CR LF, a lone LF or a lone CR), or to the end of
// the text.
void copytoeol();
