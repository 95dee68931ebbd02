#pragma once
// The Johab code's three 5-bit fields and the tables that turn them into component indices
// and choose the bank of each component glyph.
#include <array>
#include <cstdint>

// Component index of each field value; 0 = component absent (fill code or unassigned value).
inline constexpr std::array<uint8_t, 32> initialindex = {
    0,  0,                                      // 0 unassigned, 1 fill
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10,     // ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ
    11, 12, 13, 14, 15, 16, 17, 18, 19,         // ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 21..31 unassigned
};
inline constexpr std::array<uint8_t, 32> medialindex = {
    0,  0,  0,               // 0, 1 unassigned, 2 fill
    1,  2,  3,  4,  5,       // ㅏ ㅐ ㅑ ㅒ ㅓ
    0,  0,                   // 8, 9 unassigned
    6,  7,  8,  9,  10, 11,  // ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ
    0,  0,                   // 16, 17 unassigned
    12, 13, 14, 15, 16, 17,  // ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ
    0,  0,                   // 24, 25 unassigned
    18, 19, 20, 21,          // ㅠ ㅡ ㅢ ㅣ
    0,  0,                   // 30, 31 unassigned
};
inline constexpr std::array<uint8_t, 32> finalindex = {
    0,  0,                                           // 0 unassigned, 1 fill
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  // ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ
    13, 14, 15, 16,                                  // ㄾ ㄿ ㅀ ㅁ
    0,                                               // 18 unassigned
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,      // ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ
    0,  0,                                           // 30, 31 unassigned
};

inline constexpr int initialslots = 20, medialslots = 22, finalslots = 28;
inline constexpr int glyphbytes = 32;                              // one 16x16 glyph
inline constexpr int initialbanksize = initialslots * glyphbytes;  // 640
inline constexpr int medialbanksize = medialslots * glyphbytes;    // 704
inline constexpr int finalbanksize = finalslots * glyphbytes;      // 896
inline constexpr int fontkinds = 4;

// Banks each kind of font must hold, per component.
struct HanBankCounts {
  int initial, medial, final;
};
inline constexpr std::array<HanBankCounts, fontkinds> hanbankcounts = {{
    {8, 4, 4},   // kind 0, the built-in font
    {6, 2, 1},   // kind 1
    {10, 4, 4},  // kind 2
    {2, 1, 2},   // kind 3
}};

// Bank of the final consonant: [kind][medial index].
inline constexpr std::array<std::array<uint16_t, medialslots>, fontkinds> finalbanktable = {{
    // -  ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ
    {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1},
    {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1},
}};

using BankPair = std::array<uint16_t, 2>;  // without a final, with a final

// Bank of the medial vowel: [kind][initial index][final present].
inline constexpr std::array<std::array<BankPair, initialslots>, fontkinds> medialbanktable = {{
    {{
        {1, 3},                                                  // none
        {0, 2},                                                  // ㄱ
        {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},  // ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ
        {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},  // ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ
        {0, 2},                                                  // ㅋ
        {1, 3}, {1, 3}, {1, 3},                                  // ㅌ ㅍ ㅎ
    }},
    {{
        {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
        {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
    }},
    {{
        {1, 3},  // none
        {0, 2},  // ㄱ
        {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},
        {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {0, 2},  // ㅋ
        {1, 3}, {1, 3}, {1, 3},
    }},
    {{
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    }},
}};

// Bank of the initial consonant: [kind][medial index][final present].
inline constexpr std::array<std::array<BankPair, medialslots>, fontkinds> initialbanktable = {{
    {{
        {0, 0},                                                  // none (unused)
        {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5},  // ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ
        {0, 5},                                                  // ㅖ
        {1, 6}, {3, 7}, {3, 7}, {3, 7}, {1, 6},                  // ㅗ ㅘ ㅙ ㅚ ㅛ
        {2, 6}, {4, 7}, {4, 7}, {4, 7}, {2, 6},                  // ㅜ ㅝ ㅞ ㅟ ㅠ
        {1, 6}, {3, 7}, {0, 5},                                  // ㅡ ㅢ ㅣ
    }},
    {{
        {0, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {2, 3}, {4, 5},
        {4, 5}, {4, 5}, {2, 3}, {3, 3}, {4, 5}, {4, 5}, {4, 5}, {3, 3}, {2, 3}, {4, 5}, {0, 1},
    }},
    {{
        {0, 0}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {1, 6}, {3, 8},
        {3, 8}, {3, 8}, {1, 6}, {2, 7}, {4, 9}, {4, 9}, {4, 9}, {2, 7}, {1, 6}, {3, 8}, {0, 5},
    }},
    {{
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {0, 0},
        {0, 0}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {0, 0},
    }},
}};

static_assert(sizeof(finalbanktable) == fontkinds * 22 * 2, "22 words per kind");
static_assert(sizeof(medialbanktable) == fontkinds * 40 * 2, "40 words per kind");
static_assert(sizeof(initialbanktable) == fontkinds * 44 * 2, "44 words per kind");

// Every bank a table names exists in a font of that kind.
constexpr bool banktablesfitcounts() {
  for (int k = 0; k < fontkinds; ++k) {
    for (int m = 0; m < medialslots; ++m) {
      if (finalbanktable[k][m] >= hanbankcounts[k].final) return false;
      for (int h = 0; h < 2; ++h)
        if (initialbanktable[k][m][h] >= hanbankcounts[k].initial) return false;
    }
    for (int i = 0; i < initialslots; ++i)
      for (int h = 0; h < 2; ++h)
        if (medialbanktable[k][i][h] >= hanbankcounts[k].medial) return false;
  }
  return true;
}
static_assert(banktablesfitcounts());

// First byte of the library's own row of 128 double-width symbols (second bytes 80h..FFh).
inline constexpr uint8_t symbolrowlead = 0xd4;

// A two-byte code split into its component indices (0 = absent).
struct HanComponents {
  uint8_t initial, medial, final;
};
constexpr HanComponents handecompose(uint16_t code) {
  return {initialindex[(code >> 10) & 31], medialindex[(code >> 5) & 31], finalindex[code & 31]};
}
