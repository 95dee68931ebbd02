// Composes decomposed Hangul in host names, so that they get their Johab form.
#include "pc/dos/composejamo.h"

#include <cstddef>

#include "johab/fields.h"

namespace {

constexpr char32_t firstleading = 0x1100, lastleading = 0x1112;
constexpr char32_t firstvowel = 0x1161, lastvowel = 0x1175;
constexpr char32_t beforetrailing = 0x11a7, lasttrailing = 0x11c2;
constexpr unsigned vowels = 21, trailings = 28;

bool isleading(char32_t c) {
  return c >= firstleading && c <= lastleading;
}
bool isvowel(char32_t c) {
  return c >= firstvowel && c <= lastvowel;
}
bool istrailing(char32_t c) {
  return c > beforetrailing && c <= lasttrailing;
}
// A syllable without a trailing consonant, which one may still join.
bool isopensyllable(char32_t c) {
  return c >= johab::firstsyllable && c <= johab::lastsyllable &&
         (c - johab::firstsyllable) % trailings == 0;
}

// The character at s[i] when it is one; advances i only when `wanted` accepts it.
template <class Wanted>
bool take(std::string_view s, std::size_t& i, Wanted wanted, char32_t* c) {
  if (i >= s.size()) return false;
  std::size_t next = i;
  *c = johab::decodeutf8(s, next);
  if (!wanted(*c)) return false;
  i = next;
  return true;
}

void appendsyllable(std::string& out, char32_t c) {  // U+AC00..U+D7A3: three bytes
  out += static_cast<char>(0xe0 | c >> 12);
  out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
  out += static_cast<char>(0x80 | (c & 0x3f));
}

}  // namespace

std::string composejamo(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    char32_t c = johab::decodeutf8(s, i), next;
    if (isleading(c) && take(s, i, isvowel, &next)) {
      c = johab::firstsyllable + ((c - firstleading) * vowels + (next - firstvowel)) * trailings;
    } else if (!isopensyllable(c)) {
      out.append(s.substr(start, i - start));
      continue;
    }
    if (take(s, i, istrailing, &next)) c += next - beforetrailing;
    appendsyllable(out, c);
  }
  return out;
}
