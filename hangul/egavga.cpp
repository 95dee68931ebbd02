// The EGA/VGA planar back-end: glyphs, fills and saved images in the four planes.
#include "hangul/egavga.h"

#include "hangul/cells.h"
#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/vgaregs.h"
#include "pc/cpu.h"
#include "pc/hw/memory.h"

namespace {

constexpr uint16_t seg = egavgasegment;

// A read loads the four latches; writing the byte back lets the controller combine them with
// Set/Reset under the Bit Mask. Kept inline: it runs twice for every glyph byte.
[[gnu::always_inline]] inline void latchandwrite(uint16_t a) {
  pokeb(seg, a, peekb(seg, a));
}

uint16_t rowstart(int16_t y, int16_t x) {
  return static_cast<uint16_t>(y * hancols + x);
}

}  // namespace

void egavga_putglyph(int16_t column, int16_t row, const uint8_t* glyph, int16_t count,
                     int16_t colour) {
  // hanrowoffset has no entry for other rows.
  if (row < 0 || row >= maxtextrows) return;
  const auto c = static_cast<uint8_t>(colour);
  gcwrite(GC_SETRESET, c);
  gcwrite(GC_ENABLESETRESET, 0x0f);
  gcwrite(GC_MODE, 0x00);
  const bool wide = count == 32;
  const int rows = wide ? 16 : count;
  const bool opaque = writemode == WRITE_OPAQUE;
  auto a = static_cast<uint16_t>(hanrowoffset[row] + column);
  for (int y = 0; y < rows; ++y) {
    if (opaque) {
      gcwrite(GC_SETRESET, static_cast<uint8_t>(bkcolor));
      gcwrite(GC_BITMASK, 0xff);
      if (wide)
        pokew(seg, a, peekw(seg, a));
      else
        latchandwrite(a);
      gcwrite(GC_SETRESET, c);
    }
    gcwrite(GC_BITMASK, *glyph++);
    latchandwrite(a);
    if (wide) {
      gcwrite(GC_BITMASK, *glyph++);
      latchandwrite(static_cast<uint16_t>(a + 1));
    }
    a = static_cast<uint16_t>(a + hancols);
  }
  gcwrite(GC_ENABLESETRESET, 0x00);
  gcwrite(GC_BITMASK, 0xff);
}

void egavga_fillrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, int16_t colour) {
  // Write mode 2: each byte's low four bits colour every pixel the Bit Mask lets through.
  gcwrite(GC_MODE, 0x02);
  gcwrite(GC_BITMASK, 0xff);
  const auto c = static_cast<uint8_t>(colour);
  for (int y = py1; y <= py2; ++y) {
    const uint16_t a = rowstart(static_cast<int16_t>(y), x1);
    for (int x = 0; x <= x2 - x1; ++x) pokeb(seg, static_cast<uint16_t>(a + x), c);
  }
  gcwrite(GC_MODE, 0x00);
}

void egavga_bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  egavga_fillrows(x1, celltop(y1), x2, cellbottom(y2), colour);
}

void egavga_clear() {
  Regs r;
  r.ax = 0x0600;  // scroll up, AL = 0 blanks the whole window
  r.cx = 0;
  r.set_dh(static_cast<uint8_t>(2 * hanrows - 1));
  r.set_dl(static_cast<uint8_t>(hancols - 1));
  r.set_bh(static_cast<uint8_t>(hanclearcolor));
  intcall(0x10, r);
}

void egavga_close() {
  hansetmode(3);
}

void egavga_getrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, uint8_t* buffer) {
  for (int y = py1; y <= py2; ++y) {
    const uint16_t a = rowstart(static_cast<int16_t>(y), x1);
    for (int plane = 3; plane >= 0; --plane) {
      gcwrite(GC_READMAP, static_cast<uint8_t>(plane));
      for (int x = 0; x <= x2 - x1; ++x) *buffer++ = peekb(seg, static_cast<uint16_t>(a + x));
    }
  }
  gcwrite(GC_READMAP, 0x0f);
}

void egavga_putrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, const uint8_t* buffer) {
  gcwrite(GC_MODE, 0x00);
  for (int y = py1; y <= py2; ++y) {
    const uint16_t a = rowstart(static_cast<int16_t>(y), x1);
    for (uint8_t mask = 0x08; mask != 0; mask >>= 1) {
      seqwrite(SEQ_MAPMASK, mask);
      for (int x = 0; x <= x2 - x1; ++x) pokeb(seg, static_cast<uint16_t>(a + x), *buffer++);
    }
  }
  seqwrite(SEQ_MAPMASK, 0x0f);
}

void egavga_getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer) {
  egavga_getrows(x1, celltop(y1), x2, cellbottom(y2), buffer);
}

void egavga_putimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* buffer) {
  egavga_putrows(x1, celltop(y1), x2, cellbottom(y2), buffer);
}
