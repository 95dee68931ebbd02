// Raw throughput of the VGA model under the display library's glyph access pattern: per
// pixel row a few 16-bit register writes, a latch-loading read and a write. Also the BIOS
// mode set and full-screen clear, which every screen change of the program goes through.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "pc/bios/video.h"
#include "pc/hw/memory.h"
#include "pc/hw/ports.h"

namespace {

constexpr uint16_t kGc = 0x3ce;
constexpr uint8_t kGlyph[32] = {0x00, 0x18, 0x3c, 0x66, 0x66, 0x7e, 0x66, 0x66, 0x66, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x3c, 0x66, 0x60, 0x60, 0x60, 0x66,
                                0x3c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Inlined, as a driver's register helper is, so that the index is a constant at each call.
[[gnu::always_inline]] inline void gc(uint8_t index, uint8_t value) {
  outpw(kGc, static_cast<uint16_t>(index | value << 8));
}

void setup() {
  video_reset(VideoCard::vga);
  Regs r;
  r.ax = 0x0012;
  intcall(0x10, r);
}

// One 8x16 glyph in a cell: opaque paints the cell in the background first, row by row.
void glyph8(uint16_t a, int colour, int bk, bool opaque) {
  gc(0, static_cast<uint8_t>(colour));
  gc(1, 0x0f);
  gc(5, 0x00);
  for (int row = 0; row < 16; ++row, a = static_cast<uint16_t>(a + 80)) {
    if (opaque) {
      gc(0, static_cast<uint8_t>(bk));
      gc(8, 0xff);
      pokeb(0xa000, a, peekb(0xa000, a));
      gc(0, static_cast<uint8_t>(colour));
    }
    gc(8, kGlyph[row]);
    pokeb(0xa000, a, peekb(0xa000, a));
  }
  gc(1, 0x00);
  gc(8, 0xff);
}

void glyph16(uint16_t a, int colour, int bk, bool opaque) {
  gc(0, static_cast<uint8_t>(colour));
  gc(1, 0x0f);
  gc(5, 0x00);
  for (int row = 0; row < 16; ++row, a = static_cast<uint16_t>(a + 80)) {
    if (opaque) {
      gc(0, static_cast<uint8_t>(bk));
      gc(8, 0xff);
      pokew(0xa000, a, peekw(0xa000, a));
      gc(0, static_cast<uint8_t>(colour));
    }
    for (int half = 0; half < 2; ++half) {
      const auto b = static_cast<uint16_t>(a + half);
      gc(8, kGlyph[2 * row + half]);
      pokeb(0xa000, b, peekb(0xa000, b));
    }
  }
  gc(1, 0x00);
  gc(8, 0xff);
}

template <void (*Glyph)(uint16_t, int, int, bool), bool Opaque>
void BM_Glyphs(benchmark::State& state) {
  setup();
  int cell = 0;
  for (auto _ : state) {
    const int col = cell % 80, row = cell / 80 % 30;
    Glyph(static_cast<uint16_t>(row * 1280 + col), cell & 15, 7, Opaque);
    ++cell;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Glyphs<glyph8, true>)->Name("BM_Glyph8x16Opaque");
BENCHMARK(BM_Glyphs<glyph8, false>)->Name("BM_Glyph8x16Transparent");
BENCHMARK(BM_Glyphs<glyph16, true>)->Name("BM_Glyph16x16Opaque");
BENCHMARK(BM_Glyphs<glyph16, false>)->Name("BM_Glyph16x16Transparent");

void BM_ModeSet12(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    Regs r;
    r.ax = 0x0012;
    intcall(0x10, r);
  }
}
BENCHMARK(BM_ModeSet12)->Unit(benchmark::kMicrosecond);

void BM_ScrollClear640x480(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    Regs r;
    r.ax = 0x0600;
    r.bx = 0x0700;
    r.dx = 0x3b4f;
    intcall(0x10, r);
  }
}
BENCHMARK(BM_ScrollClear640x480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
