#pragma once
// Host names whose Hangul is stored decomposed (conjoining jamo, as some file systems and
// copying tools leave it) composed to syllables, so that they have a Johab form.
#include <string>
#include <string_view>

// `utf8` with every run of conjoining jamo that makes a modern syllable composed to it, as
// Unicode's canonical composition does: a leading consonant U+1100-U+1112 and a vowel
// U+1161-U+1175 become a syllable, which a trailing consonant U+11A8-U+11C2 joins (also after
// a syllable that was stored composed without one). Everything else, bytes that are no UTF-8
// included, is left as it is; other decomposed characters stay decomposed.
std::string composejamo(std::string_view utf8);
