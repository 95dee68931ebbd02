#pragma once
// The keyword table (one row per word, Korean words in Johab), the index built over it at
// start-up, and the two lookups of the conversion pass.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/keywordgroups.h"
#include "convert/settings.h"
#include "johab/literal.h"

inline constexpr int KEYWORD_ROWS = 340;
inline constexpr std::size_t KEYWORD_TEXT_MAX = 16;

struct KeywordRow {
  char text[KEYWORD_TEXT_MAX + 1];  // zero-terminated
  std::uint8_t length;
  std::uint16_t group;  // shared by the words of one group, never 0
  constexpr std::string_view view() const { return {text, length}; }
};

namespace keywordbuild {

constexpr KeywordRow makerow(std::string_view text, std::uint16_t group) {
  KeywordRow row{};
  for (std::size_t i = 0; i < text.size() && i < KEYWORD_TEXT_MAX; ++i) row.text[i] = text[i];
  row.length =
      static_cast<std::uint8_t>(text.size() < KEYWORD_TEXT_MAX ? text.size() : KEYWORD_TEXT_MAX);
  row.group = group;
  return row;
}

// Rows in group order: the English word, then the Korean words in their order. The last
// row is the end row with empty text.
consteval std::array<KeywordRow, KEYWORD_ROWS + 1> table() {
  std::array<KeywordRow, KEYWORD_ROWS + 1> rows{};
  std::size_t n = 0;
  for (int g = 0; g < KEYWORD_GROUPS; ++g) {
    const auto code = static_cast<std::uint16_t>(g + 1);
    rows[n++] = makerow(keywordgroups[g].english, code);
    for (const char* korean : keywordgroups[g].korean) {
      if (korean == nullptr) continue;
      rows[n++] = makerow(johab::bounded<KEYWORD_TEXT_MAX + 1>(korean).view(), code);
    }
  }
  return rows;
}

constexpr bool fits(std::size_t length) {
  return length >= 2 && length <= KEYWORD_TEXT_MAX;
}

// Every word is 2 to 16 bytes long and every Korean word has a Johab form.
consteval bool allwordsfit() {
  for (const KeywordGroupWords& g : keywordgroups) {
    if (!fits(std::string_view(g.english).size())) return false;
    for (const char* korean : g.korean) {
      if (korean == nullptr) continue;
      const auto text = johab::bounded<KEYWORD_TEXT_MAX + 1>(korean);
      if (!text.valid || !fits(text.size)) return false;
    }
  }
  return true;
}

consteval std::uint16_t groupof(std::string_view english) {
  for (int g = 0; g < KEYWORD_GROUPS; ++g) {
    if (std::string_view(keywordgroups[g].english) == english)
      return static_cast<std::uint16_t>(g + 1);
  }
  return 0;
}

}  // namespace keywordbuild

static_assert(keywordbuild::allwordsfit());

inline constexpr std::array<KeywordRow, KEYWORD_ROWS + 1> keywordtable = keywordbuild::table();

static_assert(keywordtable[KEYWORD_ROWS - 1].text[0] != 0 &&
                  keywordtable[KEYWORD_ROWS].text[0] == 0,
              "exactly 340 rows before the end row");

inline constexpr std::uint16_t PRINT_GROUP = keywordbuild::groupof("print");
inline constexpr std::uint16_t REM_GROUP = keywordbuild::groupof("rem");
static_assert(PRINT_GROUP != 0 && REM_GROUP != 0);

// The statements that change the type of names without a type sign.
inline constexpr std::uint16_t DEFTYPE_GROUPS[] = {
    keywordbuild::groupof("defint"), keywordbuild::groupof("defstr"),
    keywordbuild::groupof("defsng"), keywordbuild::groupof("defdbl")};
static_assert(DEFTYPE_GROUPS[0] != 0 && DEFTYPE_GROUPS[1] != 0 && DEFTYPE_GROUPS[2] != 0 &&
              DEFTYPE_GROUPS[3] != 0);

// The four sub-indexes; a row belongs to one by its first and last byte.
enum Subindex { SUB_ENGLISH, SUB_ENGLISH_DOLLAR, SUB_KOREAN, SUB_KOREAN_DOLLAR, SUBINDEXES };

inline constexpr std::uint16_t INDEX_END = 0xffff;
inline constexpr int INDEX_SLOT_BITS = 9;  // 512 slots for at most 158 entries

// A slot of the lookup table: the entry's prefix and tail sum as one key, and its row.
struct KeywordSlot {
  std::uint32_t key;  // prefix | tailsum << 16
  std::uint16_t row;
  std::uint16_t used;
};

// Three parallel arrays, one entry per member row in table order and a closing entry of
// 0xffff. The slots hold the same entries hashed by (prefix, tailsum), inserted in entry
// order, so that a lookup probes the candidates in the order the arrays list them and
// stops at the first free slot instead of walking every entry.
struct KeywordSubindex {
  std::uint16_t* prefix;   // first two bytes, the first in the low half
  std::uint16_t* row;      // position in keywordtable
  std::uint16_t* tailsum;  // sum of the bytes from the third one on, modulo 65536
  int count;               // member rows, not counting the closing entry
  KeywordSlot slots[1 << INDEX_SLOT_BITS];
};

struct KeywordIndex {
  KeywordSubindex sub[SUBINDEXES];
  bool built;
};

extern KeywordIndex keywordindex;

constexpr Subindex subindexof(const unsigned char* text, std::size_t length) {
  const bool dollar = text[length - 1] == '$';
  if (text[0] < 0x80) return dollar ? SUB_ENGLISH_DOLLAR : SUB_ENGLISH;
  return dollar ? SUB_KOREAN_DOLLAR : SUB_KOREAN;
}

constexpr std::uint16_t prefixof(const unsigned char* text) {
  return static_cast<std::uint16_t>(text[0] | text[1] << 8);
}

constexpr std::uint16_t tailsumof(const unsigned char* text, std::size_t length) {
  unsigned sum = 0;
  for (std::size_t i = 2; i < length; ++i) sum += text[i];
  return static_cast<std::uint16_t>(sum);
}

constexpr std::uint32_t slotkey(std::uint16_t prefix, std::uint16_t tailsum) {
  return prefix | static_cast<std::uint32_t>(tailsum) << 16;
}

constexpr unsigned slotof(std::uint32_t key) {
  return (key * 0x9e3779b1u) >> (32 - INDEX_SLOT_BITS);
}

// Builds keywordindex once; later calls do nothing.
void buildindex();

// The group of the token of `length` (at least 2) bytes, or 0. A token that begins with an
// ASCII byte is lowered in place (A-Z only) and stays so. Up to COPY_SLACK bytes past the
// token may be read.
std::uint16_t lookupkeyword(unsigned char* token, std::size_t length);

// Whether a word, compared ignoring case, is an English word of a keyword group.
bool isenglishkeyword(std::string_view word);

// Copies the group's output word for `dir` into `out` (zero-terminated; room for
// KEYWORD_TEXT_MAX + 1 bytes) and returns its length; 0, with `out` empty, when the group
// has no word in that language.
std::size_t findcounterpart(std::uint16_t group, char* out, Direction dir);

// The row findcounterpart copies from: the end row, with empty text, for none.
const KeywordRow& counterpartrow(std::uint16_t group, Direction dir);
