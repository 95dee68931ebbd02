// The Hercules back-end: glyphs, fills and saved images in the interleaved page.
#include "hangul/hercules.h"

#include "hangul/cells.h"
#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "pc/hw/memory.h"
#include "pc/hw/ports.h"

namespace {

// Sets up the graphics modes and moves bytes between the caller and the card's page. herc_rowaddr
// finds the first pixel row of a job and herc_nextrow steps down from it, so loops need no
// multiplication per row. The calls that take text cells turn them into pixel rows and pass them
// to the row-based ones. Addresses and the clear depend on hancols and hanrows, which must already
// match the mode being set.
constexpr uint16_t seg = herculessegment;
constexpr uint16_t crtcindex = 0x3b4, crtcdata = 0x3b5, modecontrol = 0x3b8;
constexpr uint8_t displayenable = 0x08;

// Value i goes to register i. The index has to be written before the data, as it selects the
// register that receives it.
void setcrtc(const uint8_t* values, int count) {
  for (int i = 0; i < count; ++i) {
    outp(crtcindex, static_cast<uint8_t>(i));
    outp(crtcdata, values[i]);
  }
}

void orbyte(uint16_t a, uint8_t v) {
  pokeb(seg, a, peekb(seg, a) | v);
}

}  // namespace

void herc_set720x348() {
  outp(modecontrol, 0x00);  // text, display off while the CRTC is reprogrammed
  setcrtc(herc720table.data(), 14);
  outp(modecontrol, herc720table[14]);  // graphics, display on, page at B000h
  herc_clear();
}

void herc_set640x400() {
  outp(modecontrol, herc640table[0]);    // graphics, display off
  // The + 1 skips the mode-control value at the head of this table; twelve values then fill R0 to
  // R11.
  setcrtc(herc640table.data() + 1, 12);  // R12/R13, the start address, stay as they are
  outp(modecontrol, herc640table[0] | displayenable);
  herc_clear();
}

uint16_t herc_rowaddr(int16_t y) {
  const auto u = static_cast<uint16_t>(y);
  // With 80 columns, row 5 is in bank 1, group 1: 0x2000 + 80 = 0x2050.
  return static_cast<uint16_t>((u % 4) * hercbanksize + (u / 4) * hancols);
}

uint16_t herc_nextrow(uint16_t a) {
  uint32_t next = a + hercbanksize;
  // Stepping from bank 3 passes the end of the fourth bank: 0x6005 becomes 0x8005, then 0x0005 +
  // 80 = 0x0055.
  if (next >= 4u * hercbanksize) next = next - 4u * hercbanksize + static_cast<uint16_t>(hancols);
  return static_cast<uint16_t>(next);
}

void herc_putglyph(int16_t column, int16_t row, const uint8_t* glyph, int16_t count,
                   int16_t colour) {
  if (row < 0 || row >= maxtextrows) return;  // hanrowoffset has no entry for other rows
  auto a = static_cast<uint16_t>(hanrowoffset[row] + column);
  const bool opaque = writemode == WRITE_OPAQUE;
  const bool dark = (colour & 0xff) == 0;  // a dark glyph on a lit cell
  for (int y = 0; y < 16; ++y, a = herc_nextrow(a)) {
    // count is the glyph's size in bytes: 16 means one byte per row, and any other value is read
    // as two bytes per row, 32 in all.
    if (count == 16) {
      const auto b = static_cast<uint8_t>(dark ? ~glyph[y] : glyph[y]);
      if (opaque)
        pokeb(seg, a, b);
      else
        orbyte(a, b);
      continue;
    }
    const auto right = static_cast<uint16_t>(a + 1);
    const uint8_t l = glyph[2 * y], r = glyph[2 * y + 1];
    // A lit wide glyph replaces both cells in every write mode; the mode matters only for dark
    // ones.
    if (!dark) {
      pokeb(seg, a, l);
      pokeb(seg, right, r);
    } else if (opaque) {
      pokeb(seg, a, static_cast<uint8_t>(~l));
      pokeb(seg, right, static_cast<uint8_t>(~r));
    } else {
      orbyte(a, static_cast<uint8_t>(~l));
      orbyte(right, static_cast<uint8_t>(~r));
    }
  }
}

void herc_fillrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, int16_t colour) {
  // The whole colour value is tested here, so 0x100 lights a fill although herc_putglyph, which
  // looks at the low byte, draws it dark.
  const uint8_t v = colour != 0 ? 0xff : 0x00;
  uint16_t a = static_cast<uint16_t>(herc_rowaddr(py1) + x1);
  for (int y = py1; y <= py2; ++y, a = herc_nextrow(a))
    for (int x = 0; x <= x2 - x1; ++x) pokeb(seg, static_cast<uint16_t>(a + x), v);
}

void herc_bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  herc_fillrows(x1, celltop(y1), x2, cellbottom(y2), colour);
}

// Down to one pixel row below the last text row, which still lies in bank 0.
void herc_clear() {
  herc_fillrows(0, 0, static_cast<int16_t>(hancols - 1), static_cast<int16_t>(16 * hanrows), 0);
}

void herc_close() {
  hansetmode(7);
}

// The buffer must hold (x2 - x1 + 1) * (py2 - py1 + 1) bytes; its size is not checked.
void herc_getrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, uint8_t* buffer) {
  uint16_t a = static_cast<uint16_t>(herc_rowaddr(py1) + x1);
  for (int y = py1; y <= py2; ++y, a = herc_nextrow(a))
    for (int x = 0; x <= x2 - x1; ++x) *buffer++ = peekb(seg, static_cast<uint16_t>(a + x));
}

// Consumes bytes in the order herc_getrows stores them, so the same width and height must be
// passed for the image to come back intact.
void herc_putrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, const uint8_t* buffer) {
  uint16_t a = static_cast<uint16_t>(herc_rowaddr(py1) + x1);
  for (int y = py1; y <= py2; ++y, a = herc_nextrow(a))
    for (int x = 0; x <= x2 - x1; ++x) pokeb(seg, static_cast<uint16_t>(a + x), *buffer++);
}

void herc_getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer) {
  herc_getrows(x1, celltop(y1), x2, cellbottom(y2), buffer);
}

void herc_putimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* buffer) {
  herc_putrows(x1, celltop(y1), x2, cellbottom(y2), buffer);
}
