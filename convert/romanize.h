#pragma once
// Romanization of identifiers: every two-byte character becomes Latin letters chosen by
// its three Johab fields, every other byte stays as it is.

#include <cstddef>
#include <string_view>

#include "convert/bytes.h"
#include "convert/source.h"

inline constexpr std::size_t SYLLABLE_LATIN_MAX = 7;  // "Kh" + "wae" + "ng"

// Room for the romanized form of any name the text can hold, or any keyword, and the
// slack of short copies.
inline constexpr std::size_t NAMEBUF_SIZE =
    SOURCE_TEXT_MAX / 2 * SYLLABLE_LATIN_MAX + 2 + COPY_SLACK;

extern char* namebuf;

// Johab initial consonant -> Latin.
inline constexpr std::string_view initialtable[32] = {
    "_",  "_", "G",  "Kh", "N", "D",  "Th", "R", "M", "B",  // -, fill, ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ
    "Ph", "S", "Ss", "",   "J", "Tz", "Ch", "K", "T", "P",  // ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ
    "H",  "_", "_",  "_",  "_", "_",  "_",  "_", "_", "_",  // ㅎ, unused
    "_",  "_",                                              // unused
};

// Johab medial vowel -> Latin.
inline constexpr std::string_view medialtable[32] = {
    "_", "_", "_",  "a",   "ae",  "ya", "yae", "eo",   // -, -, fill, ㅏ ㅐ ㅑ ㅒ ㅓ
    "_", "_", "e",  "yeo", "ye",  "o",  "wa",  "wae",  // -, -, ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ
    "_", "_", "oi", "yo",  "oo",  "wo", "we",  "wi",   // -, -, ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ
    "_", "_", "yu", "eu",  "eui", "i",  "_",   "_",    // -, -, ㅠ ㅡ ㅢ ㅣ, -, -
};

// Johab final consonant -> Latin. No Johab character uses 30 or 31; they add nothing.
inline constexpr std::string_view finaltable[32] = {
    "",  "",  "k", "k",  "k", "n", "n", "n", "t", "l",  // -, fill, ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ
    "l", "l", "l", "l",  "l", "l", "l", "m", "",  "p",  // ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ, -, ㅂ
    "p", "t", "t", "ng", "t", "t", "k", "t", "p", "t",  // ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ
    "",  "",                                            // unused
};

inline constexpr unsigned VOWEL_INITIAL = 13;  // ㅇ: the syllable begins with its vowel

// Appends the Latin form of the two-byte character b1 b2 at `out`; returns the new end.
char* romanize(char* out, unsigned char b1, unsigned char b2);

// Builds the romanized form of the name in namebuf and returns its length. A byte of 0x80
// or above is taken with the byte after it; every other byte is copied.
std::size_t romanizename(const unsigned char* name, std::size_t length);
