// Glyph composition: the banks chosen for every syllable of each font kind.
#include "hangul/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "hangul/johab.h"
#include "johab/literal.h"
#include "hangul/symbolglyphs.h"
#include "hangul/testing/synthetic_font.h"

namespace {

using synthetic::FINAL;
using synthetic::INITIAL;
using synthetic::MEDIAL;
using synthetic::readslot;
using synthetic::Slot;

// Composes two-byte codes with synthetic fonts and reads back from the glyph which bank and index
// each component was taken from. A Slot holds whether a component is present, its bank and its
// index, so expected and actual choices compare directly. The tests install a font, call compose
// and check the initial, medial and final slots, for a few chosen codes or for every modern
// syllable. The symbol row and the English font are covered apart from the component banks.
constexpr Slot none = {false, 0, 0};
constexpr Slot slot(int bank, int index) {
  return {true, bank, index};
}

class ComposeGlyph : public ::testing::Test {
 protected:
  // The installed font is a global pointer to an object the test owns, so it is put back before a
  // later test could follow a dangling pointer.
  void SetUp() override { saved = hanfont; }
  void TearDown() override { hansetfont(saved); }

  std::array<uint8_t, 32> compose(uint16_t code) {
    std::array<uint8_t, 32> out;
    // The non-zero fill exposes any byte that hancomposeglyph fails to write, which matters most
    // where the glyph should be blank.
    out.fill(0xee);
    hancomposeglyph(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), out.data());
    return out;
  }

  const HANFONT* saved = nullptr;
};

bool blank(const std::array<uint8_t, 32>& g) {
  for (uint8_t b : g)
    if (b) return false;
  return true;
}

TEST_F(ComposeGlyph, ReadsTheSlotsOfTheChosenBanks) {
  synthetic::Font font(0);
  hansetfont(&font.descriptor);
  struct Case {
    const char* what;
    // Below the top bit lie three five-bit fields for initial, medial and final. 0x8862 splits
    // into 2, 3 and 2, which decode to index 1 for each component.
    uint16_t code;
    // Without a vowel the initial and final both come from bank 0, while a vowel without an
    // initial uses the table row for initial 0, here bank 1.
    Slot initial, medial, final;
  } cases[] = {
      {"가", 0x8861, slot(0, 1), slot(0, 1), none},
      {"각", 0x8862, slot(5, 1), slot(2, 1), slot(0, 1)},
      {"쿠: after ㅋ the medial takes the ㄱ/ㅋ shapes", 0xc681, slot(2, 16), slot(0, 14), none},
      {"뷁", 0xa6ca, slot(7, 8), slot(3, 16), slot(2, 9)},
      {"lone ㄱ", 0x8841, slot(0, 1), none, none},
      {"lone ㄳ", 0x8444, none, none, slot(0, 3)},
      {"lone ㅏ: the row for no initial", 0x8461, none, slot(1, 1), none},
      {"hanja-area code E031h: final ㅁ alone", 0xe031, none, none, slot(0, 16)},
  };
  for (const Case& c : cases) {
    const auto g = compose(c.code);
    EXPECT_EQ(readslot(g.data(), INITIAL), c.initial) << c.what;
    EXPECT_EQ(readslot(g.data(), MEDIAL), c.medial) << c.what;
    EXPECT_EQ(readslot(g.data(), FINAL), c.final) << c.what;
    EXPECT_TRUE(synthetic::onlymarkers(g.data())) << c.what;
  }
}

TEST_F(ComposeGlyph, CodesWithoutAnyComponentAreBlank) {
  // A font is installed so that a blank result can only come from the code itself.
  synthetic::Font font(0);
  hansetfont(&font.descriptor);
  // All fills; all unassigned; fills with unassigned values mixed in.
  for (uint16_t code : {0x8441, 0x8000, 0xfc1e, 0x8401, 0xe412})
    EXPECT_TRUE(blank(compose(code))) << std::hex << code;
}

TEST_F(ComposeGlyph, SyllablesAreBlankWithoutAnInstalledFont) {
  hansetfont(nullptr);
  EXPECT_TRUE(blank(compose(0x8862)));
}

// The bank rules of the built-in font's family, as its designers describe them by vowel
// group, checked for every syllable.
TEST_F(ComposeGlyph, KindZeroBanksFollowTheVowelGroupsForEverySyllable) {
  synthetic::Font font(0);
  hansetfont(&font.descriptor);
  const std::u32string medials = U"ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ";
  // Medial indices start at 1, with 0 meaning no vowel, hence the m - 1.
  auto in = [&](int m, std::u32string_view group) {
    return group.find(medials[m - 1]) != std::u32string_view::npos;
  };
  for (char32_t s = 0xac00; s <= 0xd7a3; ++s) {
    // Unicode orders syllables by initial, then medial, then final, with 21 * 28 = 588 per
    // initial. 뷁 is at offset 4545, which gives i = 8, m = 16 and f = 9.
    const int i = (s - 0xac00) / 588 + 1, m = (s - 0xac00) / 28 % 21 + 1;
    const int f = (s - 0xac00) % 28;
    // Expected bank without a final; the last value, 4, is left for ㅝ, ㅞ and ㅟ.
    int initialbank = in(m, U"ㅏㅐㅑㅒㅓㅔㅕㅖㅣ") ? 0
                      : in(m, U"ㅗㅛㅡ")           ? 1
                      : in(m, U"ㅜㅠ")             ? 2
                      : in(m, U"ㅘㅙㅚㅢ")         ? 3
                                                   : 4;
    // A final folds the five banks into three: 0 becomes 5, 1 and 2 become 6, 3 and 4 become 7.
    // The ㅞ of 뷁 thus goes from 4 to 7.
    if (f) initialbank = initialbank == 0 ? 5 : in(m, U"ㅗㅛㅜㅠㅡ") ? 6 : 7;
    const bool kiyeokshape = i == 1 || i == 16;  // ㄱ, ㅋ
    // The initial's shape picks the low bit and the presence of a final adds 2, so 뷁 takes medial
    // bank 1 + 2 = 3.
    const int medialbank = (kiyeokshape ? 0 : 1) + (f ? 2 : 0);
    const int finalbank = in(m, U"ㅏㅑㅘ")           ? 0
                          : in(m, U"ㅓㅕㅚㅝㅟㅢㅣ") ? 1
                          : in(m, U"ㅐㅒㅔㅖㅙㅞ")   ? 2
                                                     : 3;
    const auto g = compose(johab::codeof(s));
    ASSERT_EQ(readslot(g.data(), INITIAL), slot(initialbank, i)) << std::hex << int(s);
    ASSERT_EQ(readslot(g.data(), MEDIAL), slot(medialbank, m)) << std::hex << int(s);
    ASSERT_EQ(readslot(g.data(), FINAL), f ? slot(finalbank, f) : none) << std::hex << int(s);
    ASSERT_TRUE(synthetic::onlymarkers(g.data()));
  }
}

// Kind 2 gives the initial with a final a bank of its own per vowel group: 5 + the bank
// without one.
TEST_F(ComposeGlyph, KindTwoInitialsWithAFinalUseTheirOwnBanks) {
  synthetic::Font font0(0), font2(2);
  // Steps of 28 visit just the syllables without a final, and s + 1 adds the first one. One final
  // is enough because the initial's bank depends only on whether there is any.
  for (char32_t s = 0xac00; s <= 0xd7a3; s += 28) {
    const uint16_t open = johab::codeof(s), closed = johab::codeof(s + 1);
    hansetfont(&font0.descriptor);
    // The temporary array lives until the end of the full expression, long enough for readslot to
    // read it.
    const Slot kind0open = readslot(compose(open).data(), INITIAL);
    hansetfont(&font2.descriptor);
    EXPECT_EQ(readslot(compose(open).data(), INITIAL), kind0open);
    EXPECT_EQ(readslot(compose(closed).data(), INITIAL).bank, kind0open.bank + 5);
  }
}

TEST_F(ComposeGlyph, KindOneTakesFinalsFromBankZeroAndMedialsByTheFinalAlone) {
  synthetic::Font font(1);
  hansetfont(&font.descriptor);
  for (char32_t s = 0xac00; s <= 0xd7a3; ++s) {
    const int f = (s - 0xac00) % 28;
    const auto g = compose(johab::codeof(s));
    ASSERT_EQ(readslot(g.data(), MEDIAL).bank, f ? 1 : 0) << std::hex << int(s);
    // An open syllable has no final component, so there is no bank to check.
    if (f) {
      ASSERT_EQ(readslot(g.data(), FINAL).bank, 0) << std::hex << int(s);
    }
    ASSERT_TRUE(synthetic::onlymarkers(g.data()));
  }
}

TEST_F(ComposeGlyph, SymbolRowIgnoresTheInstalledFont) {
  synthetic::Font font(0);
  // Both states matter: the symbol row returns before the installed font is looked at, so even a
  // null one must give the same glyphs.
  const HANFONT* fonts[] = {nullptr, &font.descriptor};
  for (const HANFONT* installed : fonts) {
    hansetfont(installed);
    for (int s = 0x80; s <= 0xff; ++s) {
      const auto g = compose(static_cast<uint16_t>(0xd400 | s));
      // The glyph table starts at second byte 80h with 32 bytes per glyph, so 0x81 is found at
      // offset 32.
      ASSERT_EQ(0, std::memcmp(g.data(), symbolglyphs + (s - 0x80) * 32, 32)) << s;
    }
  }
}

TEST_F(ComposeGlyph, SymbolRowStartsWithABlankAndHasNoGlyphsBelow80h) {
  synthetic::Font font(0);
  hansetfont(&font.descriptor);
  EXPECT_TRUE(blank(compose(0xd480)));
  EXPECT_FALSE(blank(compose(0xd481)));
  // Second bytes below 80h would index before the table, so they must take the zero-filling path
  // instead.
  for (int s = 0; s < 0x80; ++s) EXPECT_TRUE(blank(compose(static_cast<uint16_t>(0xd400 | s))));
}

TEST(EnglishFont, InstallingKeepsThePointer) {
  const ENGFONT* saved = engfont;
  static const uint8_t glyphs[256 * 16] = {};
  const ENGFONT font = {glyphs};
  hansetengfont(&font);
  EXPECT_EQ(engfont, &font);
  // The local font ends with the test, so the old pointer goes back. EXPECT_EQ above does not
  // return on failure, so this line still runs.
  hansetengfont(saved);
}

}  // namespace
