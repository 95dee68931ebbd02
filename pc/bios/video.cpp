// The video BIOS: power-on of the card and the INT 10h services.
#include "pc/bios/video.h"

#include <algorithm>

#include "pc/bios/video_modes.h"
#include "pc/hw/hercules.h"
#include "pc/hw/memory.h"
#include "pc/hw/ports.h"
#include "pc/hw/vga.h"

namespace {

// Turns INT 10h calls into port and memory accesses on the installed card. video_reset installs
// the card, hooks the vector and sets the first mode through it; int10_handler then dispatches on
// AH. A mode set programs the card and ends in record_mode, which fills the private record and the
// data area. Scrolling and the mode query read only the private record, so they depend on a mode
// set having run and ignore what a program pokes into the data area.
constexpr uint16_t kVgaSeg = 0xa000, kMonoSeg = 0xb000;
constexpr uint8_t kKeepMemory = 0x80;

// The BIOS's own record of the current mode; the data area holds a copy for programs.
struct BiosVideo {
  uint8_t mode;
  bool graphics;
  uint8_t columns, rows, char_height;
  bool kept_memory;  // the last mode set had bit 7 of AL
};
BiosVideo bios;

void record_mode(uint8_t mode, bool graphics, uint8_t columns, uint8_t rows, uint8_t ch,
                 uint16_t page_size, uint16_t crtc_port, bool kept) {
  bios = {mode, graphics, columns, rows, ch, kept};
  pokeb(kBiosDataSeg, 0x49, mode);
  pokew(kBiosDataSeg, 0x4a, columns);
  pokew(kBiosDataSeg, 0x4c, page_size);
  pokew(kBiosDataSeg, 0x4e, 0);
  for (uint16_t off = 0x50; off < 0x60; off += 2) pokew(kBiosDataSeg, off, 0);  // cursor positions
  pokeb(kBiosDataSeg, 0x62, 0);
  pokew(kBiosDataSeg, 0x63, crtc_port);
  if (installed_card() == VideoCard::vga) {
    pokeb(kBiosDataSeg, 0x84, static_cast<uint8_t>(rows - 1));
    pokew(kBiosDataSeg, 0x85, ch);
    // Bit 7 repeats the keep-memory request: mode set 92h stores E0h here, 12h stores 60h.
    pokeb(kBiosDataSeg, 0x87, static_cast<uint8_t>(0x60 | (kept ? kKeepMemory : 0)));
  }
}

void gc(uint8_t index, uint8_t value) {
  // A word write puts the low byte in the index port and the high byte in the data port above it,
  // so gc(8, 0xff) sends FF08h.
  outpw(0x3ce, static_cast<uint16_t>(index | value << 8));
}
void seq(uint8_t index, uint8_t value) {
  outpw(0x3c4, static_cast<uint16_t>(index | value << 8));
}

// Input status 1, whose read puts the attribute flip-flop back to index, answers at 3DAh with
// colour addressing and at 3BAh with mono (miscellaneous output bit 0).
uint16_t input_status_port() {
  return (inp(0x3cc) & 1) ? 0x3da : 0x3ba;
}

void vga_set_mode(uint8_t al) {
  const auto m = vga_mode_params(al & 0x7f);
  // Leaving before the first port write is what makes an unknown mode change nothing.
  if (!m) return;
  const bool keep = al & kKeepMemory;

  seq(0, 0x01);  // synchronous reset while the clocking changes
  // Table entry i belongs to register i + 1, because register 0 is the reset register handled
  // around this loop.
  for (uint8_t i = 0; i < 4; ++i) seq(static_cast<uint8_t>(i + 1), m->seq[i]);
  outp(0x3c2, m->misc_output);
  seq(0, 0x03);
  vga_set_display({m->graphics, m->width, m->height, m->columns});

  // Must follow the miscellaneous output write, which decides the port: E3h has bit 0 set and
  // gives 3DAh, A2h gives 3BAh. Without this read the first index below could be taken as data.
  inp(input_status_port());
  for (uint8_t i = 0; i < m->attr.size(); ++i) {
    outp(0x3c0, i);
    outp(0x3c0, m->attr[i]);
  }
  // Register 14h lies beyond the 20 table entries, so it is cleared by hand.
  outp(0x3c0, 0x14);
  outp(0x3c0, 0x00);
  outp(0x3c0, 0x20);  // the display takes the palette back

  for (uint8_t i = 0; i < m->gc.size(); ++i) gc(i, m->gc[i]);

  outp(0x3c6, 0xff);
  // The DAC moves to the next register after every third data byte, so one start index serves all
  // 768 writes.
  outp(0x3c8, 0x00);
  for (int i = 0; i < 256; ++i)
    for (uint8_t c : dac_default(m->dac, i)) outp(0x3c9, c);

  // Runs after the sequencer and graphics registers are loaded: with all four planes enabled and
  // write mode 0, each byte written clears four planes. The counter is 32 bits wide because a
  // 16-bit one would never reach 10000h.
  if (m->graphics && !keep)
    for (uint32_t off = 0; off < 0x10000; ++off) pokeb(kVgaSeg, static_cast<uint16_t>(off), 0);

  record_mode(m->number, m->graphics, m->columns, m->rows, m->char_height, m->page_size,
              (m->misc_output & 1) ? 0x3d4 : 0x3b4, keep);
}

// The monochrome adapter's text mode, which on a Hercules card also leaves graphics.
constexpr std::array<uint8_t, 16> kMonoCrtc = {0x61, 0x50, 0x52, 0x0f, 0x19, 0x06, 0x19, 0x19,
                                               0x02, 0x0d, 0x0b, 0x0c, 0x00, 0x00, 0x00, 0x00};
// The visible text takes 80 * 25 * 2 = 4000 bytes; clearing goes on to the end of the 4096-byte
// page.
constexpr uint16_t kMonoPageSize = 0x1000;
constexpr uint16_t kBlankText = 0x0720;

void hercules_set_mode(uint8_t al) {
  if ((al & 0x7f) != 0x07) return;
  const bool keep = al & kKeepMemory;
  outp(0x3b8, 0x01);  // text, display off
  for (uint8_t i = 0; i < kMonoCrtc.size(); ++i) {
    outp(0x3b4, i);
    outp(0x3b5, kMonoCrtc[i]);
  }
  if (!keep)
    for (uint16_t off = 0; off < kMonoPageSize; off += 2) pokew(kMonoSeg, off, kBlankText);
  outp(0x3b8, 0x29);  // text, display on, blink
  record_mode(0x07, false, 80, 25, 14, kMonoPageSize, 0x3b4, keep);
}

// All four edges are inclusive, and int keeps the loops that count down to row 0 from wrapping.
struct Window {
  int top, left, bottom, right;
};

// The window of a scroll call moved onto the screen, or nothing when it is empty.
std::optional<Window> scroll_window(const Regs& r) {
  Window w{r.ch(), r.cl(), r.dh(), r.dl()};
  if (w.top > w.bottom || w.left > w.right) return std::nullopt;
  w.bottom = std::min(w.bottom, bios.rows - 1);
  w.right = std::min(w.right, bios.columns - 1);
  // Clipping can empty a window that was valid: rows 32 to 48 on a 30-row screen become 32 to 29.
  if (w.top > w.bottom || w.left > w.right) return std::nullopt;
  return w;
}

// Moves character row `from` to row `to` and blanks rows with colour, in planar memory.
void planar_copy_row(const Window& w, int from, int to) {
  // A character cell is 8 pixels, one byte per plane, so the column count is also the bytes per
  // pixel line. In mode 12h row 1, column 2 starts at (1 * 16 + 0) * 80 + 2 = 1282.
  const int ch = bios.char_height, bpl = bios.columns, width = w.right - w.left + 1;
  for (int line = 0; line < ch; ++line) {
    const auto src = static_cast<uint16_t>((from * ch + line) * bpl + w.left);
    const auto dst = static_cast<uint16_t>((to * ch + line) * bpl + w.left);
    for (int c = 0; c < width; ++c) {
      peekb(kVgaSeg, static_cast<uint16_t>(src + c));  // loads the latches
      pokeb(kVgaSeg, static_cast<uint16_t>(dst + c), 0);
    }
  }
}

void planar_blank_row(const Window& w, int row, uint8_t colour) {
  const int ch = bios.char_height, bpl = bios.columns, width = w.right - w.left + 1;
  for (int line = 0; line < ch; ++line) {
    const auto dst = static_cast<uint16_t>((row * ch + line) * bpl + w.left);
    // Relies on scroll() having selected write mode 2, where the low four bits of the byte choose
    // which planes are set for all 8 pixels.
    for (int c = 0; c < width; ++c) pokeb(kVgaSeg, static_cast<uint16_t>(dst + c), colour);
  }
}

void text_copy_row(const Window& w, int from, int to) {
  for (int c = w.left; c <= w.right; ++c) {
    const auto src = static_cast<uint16_t>((from * bios.columns + c) * 2);
    const auto dst = static_cast<uint16_t>((to * bios.columns + c) * 2);
    pokew(kMonoSeg, dst, peekw(kMonoSeg, src));
  }
}

void text_blank_row(const Window& w, int row, uint8_t attr) {
  for (int c = w.left; c <= w.right; ++c)
    pokew(kMonoSeg, static_cast<uint16_t>((row * bios.columns + c) * 2),
          static_cast<uint16_t>(' ' | attr << 8));
}

void scroll(const Regs& r, bool up) {
  const bool planar = installed_card() == VideoCard::vga && bios.graphics;
  const bool mono_text = installed_card() == VideoCard::hercules && bios.mode == 0x07;
  if (!planar && !mono_text) return;
  const auto w = scroll_window(r);
  if (!w) return;
  const int height = w->bottom - w->top + 1;
  // n ends up between 1 and the window height. At the full height the copy loops below do not run
  // and every row is blanked.
  const int n = (r.al() == 0 || r.al() >= height) ? height : r.al();
  const auto copy = planar ? planar_copy_row : text_copy_row;
  const auto blank = planar ? planar_blank_row : text_blank_row;

  if (planar) {
    // The calling program may have left other values in these registers, and they would mask or
    // alter the writes.
    seq(2, 0x0f);
    gc(8, 0xff);
    gc(3, 0x00);
    gc(5, 0x01);  // write mode 1: rows move through the latches
  }
  if (up) {
    // Copying goes from the top down so that a row is read before it is overwritten; scrolling
    // down needs the reverse. Rows 0 to 2 up by one: 1 to 0, 2 to 1, then row 2 is blanked.
    for (int row = w->top; row + n <= w->bottom; ++row) copy(*w, row + n, row);
  } else {
    for (int row = w->bottom; row - n >= w->top; --row) copy(*w, row - n, row);
  }
  if (planar) gc(5, 0x02);  // write mode 2: the blank rows take colour BH
  const int first = up ? w->bottom - n + 1 : w->top;
  for (int row = first; row < first + n; ++row) blank(*w, row, r.bh());
  if (planar) gc(5, 0x00);
}

void get_mode(Regs& r) {
  r.set_al(static_cast<uint8_t>(bios.mode | (bios.kept_memory ? kKeepMemory : 0)));
  r.set_ah(bios.columns);
  r.set_bh(0);
}

void palette(Regs& r) {
  if (installed_card() != VideoCard::vga) return;
  const uint16_t status = input_status_port();
  switch (r.al()) {
    case 0x00:
      if (r.bl() > 0x14) return;
      inp(status);
      outp(0x3c0, r.bl());
      outp(0x3c0, r.bh());
      outp(0x3c0, 0x20);
      break;
    case 0x07:
      if (r.bl() > 0x14) return;
      inp(status);
      outp(0x3c0, r.bl());
      r.set_bh(inp(0x3c1));
      // Reading 3C1h does not switch the flip-flop, so it still expects data. Without this read
      // the 20h would land in the palette register instead of turning the display back on.
      inp(status);
      outp(0x3c0, 0x20);
      break;
    case 0x10:
      outp(0x3c8, r.bl());
      outp(0x3c9, r.dh());
      outp(0x3c9, r.ch());
      outp(0x3c9, r.cl());
      break;
    case 0x15:
      outp(0x3c7, r.bl());
      r.set_dh(inp(0x3c9));
      r.set_ch(inp(0x3c9));
      r.set_cl(inp(0x3c9));
      break;
    default:
      break;
  }
}

}  // namespace

void int10_handler(Regs& r) {
  switch (r.ah()) {
    case 0x00:
      if (installed_card() == VideoCard::vga)
        vga_set_mode(r.al());
      else
        hercules_set_mode(r.al());
      break;
    case 0x06:
      scroll(r, true);
      break;
    case 0x07:
      scroll(r, false);
      break;
    case 0x0f:
      get_mode(r);
      break;
    case 0x10:
      palette(r);
      break;
    default:
      break;
  }
}

Regs int10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  intcall(0x10, r);
  return r;
}

void video_reset(VideoCard c) {
  // The card comes first because the mode set at the end asks which card is installed, and the
  // vector must be in place before int10() calls through it.
  install_card(c);
  vga_reset();
  hercules_reset();
  setvector(0x10, int10_handler);
  int10(c == VideoCard::vga ? 0x0003 : 0x0007);
}
