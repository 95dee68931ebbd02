// Korean identifiers romanized syllable by syllable from their Johab fields.
#include "convert/romanize.h"

#include <cstring>

char* namebuf;

namespace {

struct Latin {
  char text[8];
  unsigned char length;
};

constexpr Latin latin(std::string_view s) {
  Latin l{};
  for (std::size_t i = 0; i < s.size(); ++i) l.text[i] = s[i];
  l.length = static_cast<unsigned char>(s.size());
  return l;
}

// A syllable that begins with its vowel shows the vowel capitalised and followed by "h",
// so that every syllable still starts with a capital.
constexpr Latin head(unsigned initial, unsigned medial) {
  Latin l = latin(initialtable[initial]);
  const std::string_view vowel = medialtable[medial];
  for (std::size_t i = 0; i < vowel.size(); ++i) l.text[l.length++] = vowel[i];
  if (initial == VOWEL_INITIAL) {
    if (l.text[0] >= 'a' && l.text[0] <= 'z') l.text[0] = static_cast<char>(l.text[0] - 32);
    l.text[l.length++] = 'h';
  }
  return l;
}

// The initial and medial together come from one table of 32 x 32 heads; the final from
// its own table.
struct Tables {
  Latin heads[32 * 32];
  Latin finals[32];
};

constexpr Tables maketables() {
  Tables t{};
  for (unsigned i = 0; i < 32; ++i) {
    for (unsigned m = 0; m < 32; ++m) t.heads[i * 32 + m] = head(i, m);
    t.finals[i] = latin(finaltable[i]);
  }
  return t;
}

constexpr Tables TABLES = maketables();

char* append(char* out, const Latin& l) {
  std::memcpy(out, l.text, sizeof l.text);
  return out + l.length;
}

}  // namespace

char* romanize(char* out, unsigned char b1, unsigned char b2) {
  // b1 b2 = 1 iiiii mm mmm fffff: the ten bits after the first are initial * 32 + medial.
  const unsigned initialmedial = (b1 << 3 | b2 >> 5) & 0x3ff;
  const unsigned final = b2 & 0x1f;
  return append(append(out, TABLES.heads[initialmedial]), TABLES.finals[final]);
}

std::size_t romanizename(const unsigned char* name, std::size_t length) {
  char* out = namebuf;
  for (std::size_t i = 0; i < length;) {
    if (name[i] >= 0x80 && i + 1 < length) {
      out = romanize(out, name[i], name[i + 1]);
      i += 2;
    } else {
      *out++ = static_cast<char>(name[i++]);
    }
  }
  *out = 0;
  return static_cast<std::size_t>(out - namebuf);
}
