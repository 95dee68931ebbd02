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

using LatinTable = Latin[32];

struct Tables {
  LatinTable initial, medial, vowelinitial, final;
};

// A syllable that begins with its vowel shows the vowel capitalised and followed by "h",
// so that every syllable still starts with a capital.
constexpr Latin vowelinitial(std::string_view vowel) {
  Latin l = latin(vowel);
  if (l.text[0] >= 'a' && l.text[0] <= 'z') l.text[0] = static_cast<char>(l.text[0] - 32);
  l.text[l.length++] = 'h';
  return l;
}

constexpr Tables maketables() {
  Tables t{};
  for (int i = 0; i < 32; ++i) {
    t.initial[i] = latin(initialtable[i]);
    t.medial[i] = latin(medialtable[i]);
    t.vowelinitial[i] = vowelinitial(medialtable[i]);
    t.final[i] = latin(finaltable[i]);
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
  const unsigned initial = (b1 >> 2) & 0x1f;
  const unsigned medial = ((b1 & 0x03) << 3) | (b2 >> 5);
  const unsigned final = b2 & 0x1f;
  out = append(out, TABLES.initial[initial]);
  out = append(out, initial == VOWEL_INITIAL ? TABLES.vowelinitial[medial] : TABLES.medial[medial]);
  return append(out, TABLES.final[final]);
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
