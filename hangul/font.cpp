// The installed fonts, and a two-byte character's 16x16 glyph composed from its components.
#include "hangul/font.h"

#include <cstring>

#include "hangul/johab.h"
#include "hangul/symbolglyphs.h"

const HANFONT* hanfont = nullptr;
const ENGFONT* engfont = nullptr;

void hansetfont(const HANFONT* font) {
  hanfont = font;
}
void hansetengfont(const ENGFONT* font) {
  engfont = font;
}

namespace {

void orglyph(uint8_t* out, const uint8_t* glyph) {
  for (int i = 0; i < glyphbytes; ++i) out[i] |= glyph[i];
}

}  // namespace

void hancomposeglyph(uint8_t first, uint8_t second, uint8_t* out) {
  if (first == symbolrowlead) {
    // The row has glyphs for second bytes 80h..FFh only; the others draw blank.
    if (second >= 0x80)
      std::memcpy(out, symbolglyphs + (second - 0x80) * glyphbytes, glyphbytes);
    else
      std::memset(out, 0, glyphbytes);
    return;
  }
  const HanComponents c = handecompose(static_cast<uint16_t>(first << 8 | second));
  std::memset(out, 0, glyphbytes);
  if (!hanfont || (c.initial == 0 && c.medial == 0 && c.final == 0)) return;

  // A kind outside 0..3 would index past the tables; such a font is drawn as kind 0.
  const int k = hanfont->kind >= 0 && hanfont->kind < fontkinds ? hanfont->kind : 0;
  const int h = c.final != 0;
  const int initialbank = c.medial ? initialbanktable[k][c.medial][h] : 0;
  const int medialbank = medialbanktable[k][c.initial][h];
  const int finalbank = c.medial ? finalbanktable[k][c.medial] : 0;

  // Copying the first component and ORing the rest equals ORing all into a cleared buffer.
  if (c.initial)
    orglyph(out, hanfont->initials + initialbank * initialbanksize + c.initial * glyphbytes);
  if (c.medial)
    orglyph(out, hanfont->medials + medialbank * medialbanksize + c.medial * glyphbytes);
  if (c.final) orglyph(out, hanfont->finals + finalbank * finalbanksize + c.final * glyphbytes);
}
