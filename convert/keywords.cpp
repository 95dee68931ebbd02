// The keyword table, its index and the lookups of a token and of its counterpart.
#include "convert/keywords.h"

#include <cstring>

#include "convert/bytes.h"
#include "convert/fatal.h"

// Compile-time passes over keywordtable produce two fixed tables: the output row of each group per
// language, and a bitmap of the two-byte beginnings that words have. At run time buildindex sorts
// the rows into four sub-indexes and hashes each one, and lookupkeyword goes through the bitmap
// and then the hash to turn a token into its group number. counterpartrow turns that number into
// the row to write. The index must be built before the first lookup, since an unbuilt one has no
// used slots and finds nothing.
KeywordIndex keywordindex;

namespace {

const unsigned char* rowbytes(const KeywordRow& row) {
  return reinterpret_cast<const unsigned char*>(row.text);
}

// For each group, the first row whose text begins with a lower-case letter (English) and
// the first whose text begins with a byte of 0x80 or above (Korean); the end row where the
// group has none.
struct Counterparts {
  std::uint16_t english[KEYWORD_GROUPS + 1];
  std::uint16_t korean[KEYWORD_GROUPS + 1];
};

// Group 0 belongs to no word, so its entries keep pointing at the end row; counterpartrow relies
// on that.
consteval Counterparts counterparts() {
  Counterparts c{};
  for (int g = 0; g <= KEYWORD_GROUPS; ++g) {
    c.english[g] = c.korean[g] = KEYWORD_ROWS;
    // Walking backwards lets the earliest matching row overwrite later ones, so a group's first
    // Korean word is the one written out.
    for (int r = KEYWORD_ROWS - 1; r >= 0; --r) {
      if (keywordtable[r].group != g) continue;
      const auto first = static_cast<unsigned char>(keywordtable[r].text[0]);
      if (first >= 'a' && first <= 'z') c.english[g] = static_cast<std::uint16_t>(r);
      if (first >= 0x80) c.korean[g] = static_cast<std::uint16_t>(r);
    }
  }
  return c;
}

constexpr Counterparts COUNTERPARTS = counterparts();

// The first two bytes of every word, one bit each: most names that are no keyword are
// told apart by them alone, before their tail sum is added up.
using PrefixBits = std::array<std::uint64_t, 65536 / 64>;

consteval PrefixBits prefixbits() {
  PrefixBits bits{};
  for (int r = 0; r < KEYWORD_ROWS; ++r) {
    const auto b0 = static_cast<unsigned char>(keywordtable[r].text[0]);
    const auto b1 = static_cast<unsigned char>(keywordtable[r].text[1]);
    // Must match prefixof: bytes 0x69 0x66 ("if") give 0x6669, which is bit 41 of element 409.
    const unsigned prefix = b0 | b1 << 8;
    bits[prefix / 64] |= std::uint64_t{1} << (prefix % 64);
  }
  return bits;
}

constexpr PrefixBits KEYWORD_PREFIXES = prefixbits();

std::uint16_t* allocateentries(std::size_t count) {
  return static_cast<std::uint16_t*>(allocate(count * sizeof(std::uint16_t)));
}

// Collisions move on to the next slot, wrapping from 511 to 0. The search for a free slot ends
// because the entries are far fewer than the slots.
void fillslots(KeywordSubindex& s) {
  constexpr unsigned mask = (1u << INDEX_SLOT_BITS) - 1;
  for (int e = 0; e < s.count; ++e) {
    const std::uint32_t key = slotkey(s.prefix[e], s.tailsum[e]);
    unsigned slot = slotof(key);
    while (s.slots[slot].used) slot = (slot + 1) & mask;
    s.slots[slot] = {key, s.row[e], 1};
  }
}

}  // namespace

void buildindex() {
  if (keywordindex.built) return;
  // Each count starts at 1 to leave room for the closing entry.
  int counts[SUBINDEXES] = {1, 1, 1, 1};
  for (int r = 0; keywordtable[r].text[0] != 0; ++r) {
    ++counts[subindexof(rowbytes(keywordtable[r]), keywordtable[r].length)];
  }
  for (int s = 0; s < SUBINDEXES; ++s) {
    KeywordSubindex& sub = keywordindex.sub[s];
    sub.prefix = allocateentries(counts[s]);
    sub.row = allocateentries(counts[s]);
    sub.tailsum = allocateentries(counts[s]);
    sub.count = 0;
  }
  for (int r = 0; keywordtable[r].text[0] != 0; ++r) {
    const unsigned char* text = rowbytes(keywordtable[r]);
    const std::size_t length = keywordtable[r].length;
    // count serves as the write position here, so it ends as the number of member rows.
    KeywordSubindex& sub = keywordindex.sub[subindexof(text, length)];
    sub.prefix[sub.count] = prefixof(text);
    sub.row[sub.count] = static_cast<std::uint16_t>(r);
    sub.tailsum[sub.count] = tailsumof(text, length);
    ++sub.count;
  }
  for (KeywordSubindex& sub : keywordindex.sub) {
    sub.prefix[sub.count] = sub.row[sub.count] = sub.tailsum[sub.count] = INDEX_END;
    fillslots(sub);
  }
  keywordindex.built = true;
}

std::uint16_t lookupkeyword(unsigned char* token, std::size_t length) {
  if (token[0] == '_') return 0;
  // Only tokens with an ASCII first byte are lowered: the second byte of a Johab character can
  // fall in A-Z (게 is 0x89 0x41), and adding 32 would change the character.
  if (token[0] < 0x80) {
    for (std::size_t i = 0; i < length; ++i) {
      if (token[i] >= 'A' && token[i] <= 'Z') token[i] = static_cast<unsigned char>(token[i] + 32);
    }
  }
  if (length > KEYWORD_TEXT_MAX) return 0;
  const std::uint16_t prefix = prefixof(token);
  if ((KEYWORD_PREFIXES[prefix / 64] >> (prefix % 64) & 1) == 0) return 0;
  const KeywordSubindex& sub = keywordindex.sub[subindexof(token, length)];
  // For "print" the prefix is 0x7270 and the tail sum 105 + 110 + 116 = 0x14b, so the key is
  // 0x014b7270.
  const std::uint32_t key = slotkey(prefix, tailsumof(token, length));
  constexpr unsigned mask = (1u << INDEX_SLOT_BITS) - 1;
  for (unsigned slot = slotof(key); sub.slots[slot].used; slot = (slot + 1) & mask) {
    if (sub.slots[slot].key != key) continue;
    const KeywordRow& row = keywordtable[sub.slots[slot].row];
    // Equal keys don't prove equal words, as the tail sum ignores byte order; length and bytes
    // decide.
    if (row.length == length && sameshort(rowbytes(row), token, length)) return row.group;
  }
  return 0;
}

bool isenglishkeyword(std::string_view word) {
  if (word.size() < 2 || word.size() > KEYWORD_TEXT_MAX) return false;
  const auto first = static_cast<unsigned char>(word[0]);
  if (first >= 0x80) return false;
  buildindex();
  // A copy, because the lookup lowers its token in place and may read past its end.
  unsigned char token[KEYWORD_TEXT_MAX + COPY_SLACK] = {};
  std::memcpy(token, word.data(), word.size());
  return lookupkeyword(token, word.size()) != 0;
}

const KeywordRow& counterpartrow(std::uint16_t group, Direction dir) {
  // An out-of-range group is treated as group 0 and so yields the empty end row.
  const int g = group <= KEYWORD_GROUPS ? group : 0;
  return keywordtable[dir == KOREAN_TO_ENGLISH ? COUNTERPARTS.english[g] : COUNTERPARTS.korean[g]];
}

std::size_t findcounterpart(std::uint16_t group, char* out, Direction dir) {
  const KeywordRow& row = counterpartrow(group, dir);
  copyshort(reinterpret_cast<unsigned char*>(out), rowbytes(row), row.length);
  out[row.length] = 0;
  return row.length;
}
