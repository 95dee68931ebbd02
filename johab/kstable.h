#pragma once
// The characters of Johab and CP949 that are no arithmetic (the symbols and hanja of KS X 1001,
// the jamo of Johab), as glibc's iconv gives them: generated when the program is built
// (tools/kstable), so that no conversion opens iconv when it runs.
#include <cstddef>
#include <cstdint>

namespace johab::kstable {

struct KsEntry {
  uint16_t key;  // a code or a character, the order of the list
  uint16_t value;
};

// Code -> character (neither ASCII nor a modern syllable), and character -> code.
extern const KsEntry johabdecodings[], johabencodings[], cp949decodings[], cp949encodings[];
extern const std::size_t johabdecodingscount, johabencodingscount, cp949decodingscount,
    cp949encodingscount;

// The value for `key` in a sorted list; 0 when it has none.
uint16_t find(const KsEntry* list, std::size_t count, char32_t key);

inline char32_t johabcharacter(uint16_t code) {
  return find(johabdecodings, johabdecodingscount, code);
}
inline uint16_t johabcode(char32_t c) {
  return find(johabencodings, johabencodingscount, c);
}
inline char32_t cp949symbol(uint16_t code) {
  return find(cp949decodings, cp949decodingscount, code);
}
inline uint16_t cp949code(char32_t c) {
  return find(cp949encodings, cp949encodingscount, c);
}

}  // namespace johab::kstable
