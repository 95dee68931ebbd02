// Glyphs per second through the EGA/VGA back-end on the modelled card, and full-screen saves
// and restores.
#include <benchmark/benchmark.h>

#include <vector>

#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/egavga.h"
#include "hangul/hercules.h"
#include "hangul/vgaregs.h"
#include "pc/bios/video.h"
#include "pc/hw/card.h"

namespace {

// Draws one shared glyph over and over through each back-end, and saves, restores and fills the
// whole 80 by 30 screen. A run first resets the modelled card, then sets the display mode and the
// write mode, and only then enters its timed loop, since the drawing depends on that global state.
// Calls with a count of 16 and of 32 use the same array.
constexpr uint8_t glyph[32] = {0x00, 0x00, 0x3f, 0xfc, 0x20, 0x04, 0x2f, 0xf4, 0x28, 0x14, 0x2b,
                               0xd4, 0x2a, 0x54, 0x2a, 0x54, 0x2b, 0xd4, 0x28, 0x14, 0x2f, 0xf4,
                               0x20, 0x04, 0x3f, 0xfc, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

void startvga(int16_t mode) {
  video_reset(VideoCard::vga);
  hansetmode(18);
  hansetwritemode(mode);
  // The timed loop calls the back-end's glyph routine directly, so the function register is set
  // for the write mode here, once and outside the timing.
  gcwrite(GC_FUNCTION, hanfunctionvalue(mode));
}

void putglyphs(benchmark::State& state, int16_t mode, int16_t count) {
  startvga(mode);
  const int step = count == 32 ? 2 : 1;
  int16_t column = 0, row = 0;
  for (auto _ : state) {
    egavga_putglyph(column, row, glyph, count, 14);
    column = static_cast<int16_t>(column + step);
    // A 32-byte glyph is two cells wide, so its columns run 0, 2 and so on up to 78 and then wrap.
    // The position is back at the top left after 2400 narrow or 1200 wide glyphs.
    if (column >= 80) {
      column = 0;
      row = static_cast<int16_t>(row == 29 ? 0 : row + 1);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PutGlyph8x16Opaque(benchmark::State& s) {
  putglyphs(s, WRITE_OPAQUE, 16);
}
void BM_PutGlyph8x16Transparent(benchmark::State& s) {
  putglyphs(s, 0, 16);
}
void BM_PutGlyph8x16Xor(benchmark::State& s) {
  putglyphs(s, 1, 16);
}
void BM_PutGlyph16x16Opaque(benchmark::State& s) {
  putglyphs(s, WRITE_OPAQUE, 32);
}
void BM_PutGlyph16x16Transparent(benchmark::State& s) {
  putglyphs(s, 0, 32);
}
BENCHMARK(BM_PutGlyph8x16Opaque);
BENCHMARK(BM_PutGlyph8x16Transparent);
BENCHMARK(BM_PutGlyph8x16Xor);
BENCHMARK(BM_PutGlyph16x16Opaque);
BENCHMARK(BM_PutGlyph16x16Transparent);

void BM_HerculesPutGlyph8x16Opaque(benchmark::State& state) {
  video_reset(VideoCard::hercules);
  hansetmode(MODE_SETHERC640);
  hansetwritemode(WRITE_OPAQUE);
  int16_t column = 0;
  for (auto _ : state) {
    herc_putglyph(column, 3, glyph, 16, 1);
    column = static_cast<int16_t>(column == 79 ? 0 : column + 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HerculesPutGlyph8x16Opaque);

void BM_GetImageFullScreen(benchmark::State& state) {
  startvga(0);
  // The buffer is sized by the library and allocated before the loop, so only the save is timed.
  std::vector<uint8_t> image(hanimagesize(0, 0, 79, 29));
  for (auto _ : state) {
    hangetimage(0, 0, 79, 29, image.data());
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_GetImageFullScreen)->Unit(benchmark::kMicrosecond);

void BM_PutImageFullScreen(benchmark::State& state) {
  startvga(0);
  std::vector<uint8_t> image(hanimagesize(0, 0, 79, 29), 0x5a);
  for (auto _ : state) {
    hanputimage(0, 0, 79, 29, image.data());
    // Nothing here reads the card's memory back, so the clobber makes the compiler treat the
    // stores as seen.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_PutImageFullScreen)->Unit(benchmark::kMicrosecond);

void BM_BarFullScreen(benchmark::State& state) {
  startvga(0);
  int16_t colour = 0;
  for (auto _ : state) {
    hanbar(0, 0, 79, 29, colour);
    // 15 + 1 masks to 0, so the colour goes round from 0 to 15.
    colour = static_cast<int16_t>((colour + 1) & 15);
  }
}
BENCHMARK(BM_BarFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
