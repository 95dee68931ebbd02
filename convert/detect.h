#pragma once
// Which of the three Korean codes a source is written in, when no option says it. This is
// the one place the rule lives; the manual and the editor support describe the same rule.
//
// 1. A UTF-8 byte-order mark, or a text that is valid UTF-8 throughout and holds Hangul
//    (a syllable or jamo) in UTF-8: UTF-8.
// 2. A text whose valid UTF-8 sequences of Hangul outnumber its runs of broken bytes (bytes
//    that begin no valid sequence) is UTF-8 with a few broken bytes: refused at the first
//    broken one. This comes before the Johab and CP949 readings, which a UTF-8 text with one
//    stray byte often passes by chance. In a Johab or CP949 text a Hangul sequence of UTF-8
//    only arises where a pair's bytes happen to continue into the next pair, and every Korean
//    word brings a broken run, so its Hangul sequences never outnumber its broken runs.
// 3. Otherwise every byte of 80h or above begins a two-byte character, read once as Johab
//    and once as CP949. A reading in which every pair stands for a character (a syllable,
//    a jamo, a hanja, or a symbol of the code's table) decodes. When only one reading
//    decodes, it is the code; when both do, CP949 is taken only when its share of common
//    syllables among the pairs is greater than Johab's, else Johab. The common syllables are
//    the 2,350 of KS X 1001 (the ones EUC-KR encodes in two bytes, CP949 B0A1..C8FE;
//    johab/commonsyllables.h, made by johab/commonsyllables.py), where real Korean text
//    lives, while a misread lands there about one time in five.
// 4. When neither reading decodes, a text that holds Hangul in valid UTF-8 is UTF-8 with
//    broken bytes, refused at the first; it is no Johab or CP949 text either.
// 5. Everything else (ASCII only, or neither reading decodes and no Hangul in UTF-8): Johab,
//    the BASIC environment's own code.

#include <cstddef>
#include <string_view>

enum SourceCode { CODE_JOHAB, CODE_UTF8, CODE_CP949 };

struct Detection {
  SourceCode code;
  bool brokenutf8;  // rules 2 and 4: refused; `broken` is the offset of the first bad byte
  std::size_t broken;
};

Detection detectcode(std::string_view text);

// The program's fast way to rule 1: Hangul in valid UTF-8 before any broken sequence makes a
// text UTF-8 for now, and the conversion into Johab, which reads it all anyway, checks the
// rest; when it meets a broken sequence, detectcode decides on the whole text.
bool utf8hangulahead(std::string_view text);

// The two readings' evidence, for tests and for the manual's figures.
struct Plausibility {
  bool decodes;
  std::size_t pairs;   // two-byte characters
  std::size_t common;  // of them, common syllables
};
Plausibility johabplausibility(std::string_view text);
Plausibility cp949plausibility(std::string_view text);
