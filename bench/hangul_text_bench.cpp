// A full 80x30 screen of mixed Korean and English text drawn with hanouttextxy on the modelled
// card, one row per call, in each kind of write mode.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/font.h"
#include "johab/literal.h"
#include "hangul/testing/synthetic_font.h"
#include "hangul/text.h"
#include "pc/bios/video.h"
#include "pc/hw/card.h"

namespace {

// 80 cells of text: 18 syllables (36 cells) and 44 letters, digits and spaces.
std::string screenrow() {
  const std::string row =
      "한글 Korean 텍스트와 English text 0123 뷁쿠각 가나다라마바사 QMCFG 설정 ok 12345"_johab
          .c_str();
  return row;
}

void drawscreen(benchmark::State& state, VideoCard card, int16_t mode, int16_t writemode) {
  video_reset(card);
  hansetmode(mode);
  // Static, so that the font is built once for the four benchmarks and the pointers given to the
  // library outlive this call.
  static const synthetic::Font korean{0};
  static std::array<uint8_t, 4096> englishglyphs = [] {
    std::array<uint8_t, 4096> g{};
    // Each byte is cut to 8 bits: at 16, 592 + 1 = 593 gives 81. Without i >> 4 the pattern would
    // repeat every 256 bytes.
    for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<uint8_t>(i * 37 + (i >> 4));
    return g;
  }();
  static const ENGFONT english{englishglyphs.data()};
  hansetfont(&korean.descriptor);
  hansetengfont(&english);
  hansetwritemode(writemode);
  hansetcolor(14);
  hansetbkcolor(1);
  const std::string row = screenrow();
  int cells = 0;
  // A byte of 0x80 or more begins a two-byte character that fills two cells; other bytes take one.
  // The cast matters where char is signed, since such a byte would then be negative and pass for a
  // single cell.
  for (size_t i = 0; i < row.size(); i += static_cast<uint8_t>(row[i]) >= 0x80 ? 2 : 1)
    cells += static_cast<uint8_t>(row[i]) >= 0x80 ? 2 : 1;
  // A shorter or longer row would not measure a full screen, so the run reports an error instead
  // of a time.
  if (cells != hancols) state.SkipWithError("the row does not fill the screen's width");
  for (auto _ : state)
    for (int16_t r = 0; r < hanrows; ++r) hanouttextxy(0, r, row.c_str());
  state.SetItemsProcessed(state.iterations() * hanrows);  // rows
  state.counters["cells"] = static_cast<double>(cells * hanrows);
}

// The four runs differ only in card, display mode and write mode, so their times can be compared
// directly.
void BM_FullScreenOpaqueVga(benchmark::State& s) {
  drawscreen(s, VideoCard::vga, 18, WRITE_OPAQUE);
}
void BM_FullScreenReplaceVga(benchmark::State& s) {
  drawscreen(s, VideoCard::vga, 18, 0);
}
void BM_FullScreenXorVga(benchmark::State& s) {
  drawscreen(s, VideoCard::vga, 18, 1);
}
void BM_FullScreenOpaqueHercules(benchmark::State& s) {
  drawscreen(s, VideoCard::hercules, MODE_SETHERC640, WRITE_OPAQUE);
}
BENCHMARK(BM_FullScreenOpaqueVga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenReplaceVga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenXorVga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenOpaqueHercules)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
