#pragma once
// Whole texts between UTF-8 and Johab, for what crosses the programs' edges: source files,
// typed text, host file names. Syllables, jamo, symbols and hanja are converted; ASCII stays
// ASCII both ways (so 5Ch is a backslash, never a won sign).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace johab {

enum class FailureKind : uint8_t {
  none,
  invalidutf8,      // a byte sequence that is not UTF-8
  nojohabform,      // a character Johab cannot hold (an emoji, most scripts)
  invalidjohab,     // a Johab byte pair that stands for no character
  incompletejohab,  // a lead byte at the end of the text
  invalidcp949,     // a CP949 byte pair that stands for no character
  nocp949form,      // a character CP949 cannot hold
  incompletecp949   // a CP949 lead byte at the end of the text
};

// Where a conversion stopped. Lines and columns count from 1; a column counts characters,
// not bytes.
struct Failure {
  FailureKind kind = FailureKind::none;
  std::size_t offset = 0;  // of the failing character in the input
  std::size_t line = 0;
  std::size_t column = 0;
  char32_t character = 0;  // nojohabform: the character
  uint16_t code = 0;       // invalidjohab, invalidcp949: the two bytes
};

// false, with *failure filled in when given, when the text cannot be converted; out then
// holds what was converted before the failing character.
bool fromutf8(std::string_view utf8, std::string& out, Failure* failure = nullptr);
bool toutf8(std::string_view johab, std::string& out, Failure* failure = nullptr);

// fromutf8 into a buffer of the caller's with room for utf8.size() bytes (no character's
// Johab form is longer than its UTF-8); *length gets the bytes written.
bool fromutf8(std::string_view utf8, char* out, std::size_t* length, Failure* failure = nullptr);

// "line 3, column 7: U+1F600 has no Johab form", and the like. Lines are counted as a text
// editor counts them: CR LF, a lone CR and a lone LF each end one. A program with a message
// catalogue passes its translation (gettext), which gets the format strings.
using Translation = const char* (*)(const char* text);
std::string describe(const Failure& failure, Translation translation = nullptr);

bool isvalidutf8(std::string_view text);

// A failure of `kind` at `offset` of a UTF-8 text, with its line and column.
Failure utf8failureat(std::string_view utf8, std::size_t offset, FailureKind kind);

}  // namespace johab
