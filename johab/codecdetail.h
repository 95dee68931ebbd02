#pragma once
// What the text conversions share: glibc iconv for the characters that are no arithmetic
// (symbols, hanja), the copy of ASCII runs, and where in a text a conversion stopped.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "johab/transcode.h"

namespace johab::detail {

// Modern syllables, jamo and ASCII follow from arithmetic (checked against iconv for every
// one of them); iconv is opened only for the rest: symbols, hanja and anything it refuses.
class Fallback {
 public:
  Fallback(const char* to, const char* from) : to_(to), from_(from) {}
  ~Fallback() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Fallback(const Fallback&) = delete;
  Fallback& operator=(const Fallback&) = delete;

  // Converts one whole character; false when iconv has no form for it. A character that
  // becomes ASCII (iconv turns the won sign into 5Ch) would come back as something else:
  // it has no form of its own.
  bool convert(std::string_view character, std::string& out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      cd_ = iconv_open(to_, from_);
      if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in = const_cast<char*>(character.data());
    std::size_t inleft = character.size();
    char* o = buffer;
    std::size_t outleft = sizeof buffer;
    if (iconv(cd_, &in, &inleft, &o, &outleft) == static_cast<std::size_t>(-1) || inleft != 0)
      return false;
    if (iconv(cd_, nullptr, nullptr, &o, &outleft) == static_cast<std::size_t>(-1)) return false;
    const std::size_t n = static_cast<std::size_t>(o - buffer);
    if (n == 0 || static_cast<unsigned char>(buffer[0]) < 0x80) return false;
    out.append(buffer, n);
    return true;
  }

 private:
  const char* to_;
  const char* from_;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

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
