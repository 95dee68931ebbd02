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
  int10(0x0012);
}

// One glyph in a cell, count 16 (8x16) or 32 (16x16, two bytes a row): opaque paints each
// row in the background colour first.
void glyph(uint16_t a, int count, int colour, int bk, bool opaque) {
  const bool wide = count == 32;
  const uint8_t* g = kGlyph;
  gc(0, static_cast<uint8_t>(colour));
  gc(1, 0x0f);
  gc(5, 0x00);
  for (int row = 0; row < 16; ++row, a = static_cast<uint16_t>(a + 80)) {
    if (opaque) {
      gc(0, static_cast<uint8_t>(bk));
      gc(8, 0xff);
      if (wide)
        pokew(0xa000, a, peekw(0xa000, a));
      else
        pokeb(0xa000, a, peekb(0xa000, a));
      gc(0, static_cast<uint8_t>(colour));
    }
    for (int half = 0; half < (wide ? 2 : 1); ++half) {
      const auto b = static_cast<uint16_t>(a + half);
      gc(8, *g++);
      pokeb(0xa000, b, peekb(0xa000, b));
    }
  }
  gc(1, 0x00);
  gc(8, 0xff);
}

template <int Count, bool Opaque>
void BM_Glyphs(benchmark::State& state) {
  setup();
  int cell = 0;
  for (auto _ : state) {
    const int col = cell % 80, row = cell / 80 % 30;
    glyph(static_cast<uint16_t>(row * 1280 + col), Count, cell & 15, 7, Opaque);
    cell += Count / 16;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Glyphs<16, true>)->Name("BM_Glyph8x16Opaque");
BENCHMARK(BM_Glyphs<16, false>)->Name("BM_Glyph8x16Transparent");
BENCHMARK(BM_Glyphs<32, true>)->Name("BM_Glyph16x16Opaque");
BENCHMARK(BM_Glyphs<32, false>)->Name("BM_Glyph16x16Transparent");

void BM_ModeSet12(benchmark::State& state) {
  setup();
  for (auto _ : state) int10(0x0012);
}
BENCHMARK(BM_ModeSet12)->Unit(benchmark::kMicrosecond);

void BM_ScrollClear640x480(benchmark::State& state) {
  setup();
  for (auto _ : state) int10(0x0600, 0x0700, 0x0000, 0x3b4f);
}
BENCHMARK(BM_ScrollClear640x480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
