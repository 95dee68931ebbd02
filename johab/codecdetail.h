#pragma once
// What the text conversions share: the copy of ASCII runs, UTF-8 output, and where in a text
// a conversion stopped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "johab/transcode.h"

namespace johab::detail {

// A character of the Basic Multilingual Plane (all that the table of symbols and hanja holds)
// as UTF-8 at o; the bytes written.
inline std::size_t pututf8(char32_t c, char* o) {
  if (c < 0x80) {
    o[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    o[0] = static_cast<char>(0xc0 | c >> 6);
    o[1] = static_cast<char>(0x80 | (c & 0x3f));
    return 2;
  }
  o[0] = static_cast<char>(0xe0 | c >> 12);
  o[1] = static_cast<char>(0x80 | (c >> 6 & 0x3f));
  o[2] = static_cast<char>(0x80 | (c & 0x3f));
  return 3;
}

// Fills in the line and column of the character at f.offset, lines counted as a text editor
// counts them (CR LF, a lone CR and a lone LF each end one); `width` gives the length of
// the character that starts at a byte.
template <typename Width>
void locate(std::string_view text, Failure& f, Width width) {
  f.line = 1;
  std::size_t linestart = 0;
  for (std::size_t i = 0; i < f.offset; ++i) {
    const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if ((text[i] == '\n' || text[i] == '\r') && !crlf) ++f.line, linestart = i + 1;
  }
  f.column = 1;
  for (std::size_t i = linestart; i < f.offset; i += width(text, i)) ++f.column;
}

inline bool fail(Failure* failure, FailureKind kind, std::size_t offset) {
  if (failure) {
    *failure = Failure{};
    failure->kind = kind;
    failure->offset = offset;
  }
  return false;
}

// Most of a text is ASCII: eight bytes at a time are copied while none has bit 7 set.
inline std::size_t asciirun(std::string_view text, std::size_t i, char* out) {
  const std::size_t start = i;
  while (i + 8 <= text.size()) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (word & 0x8080808080808080u) break;
    std::memcpy(out + (i - start), &word, sizeof word);
    i += 8;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) {
    out[i - start] = text[i];
    ++i;
  }
  return i - start;
}

// A conversion into a caller's buffer with room for text.size() bytes, into a string.
template <typename Convert>
bool intostring(std::string_view text, std::string& out, Failure* failure, Convert convert) {
  out.resize(text.size());
  std::size_t length = 0;
  const bool converted = convert(text, out.data(), &length, failure);
  out.resize(length);
  return converted;
}

}  // namespace johab::detail
