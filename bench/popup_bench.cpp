// A pop-up window opened and closed on the modelled card: the save of the screen under it,
// the fill, shadow and frame, and the restore.
#include <benchmark/benchmark.h>

#include "config/popup.h"
#include "hangul/display.h"
#include "pc/bios/video.h"
#include "pc/hw/card.h"

namespace {

struct Window {
  int8_t left, top, right, bottom;
};

void openclose(benchmark::State& state, VideoCard card, int16_t mode, Window w) {
  video_reset(card);
  hansetmode(mode);
  for (auto _ : state) closewindow(openwindow(w.left, w.top, w.right, w.bottom, 3));
  state.SetItemsProcessed(state.iterations());
  state.counters["saved_bytes"] = static_cast<double>(hanimagesize(
      w.left, w.top, static_cast<int16_t>(w.right + 1), static_cast<int16_t>(w.bottom + 1)));
}

constexpr Window helpdialog = {10, 10, 60, 14};   // the help-directory dialog
constexpr Window colourpicker = {60, 5, 77, 22};  // the 16 x 16 colour grid

void BM_HelpDialogVga(benchmark::State& s) {
  openclose(s, VideoCard::vga, 18, helpdialog);
}
void BM_ColourPickerVga(benchmark::State& s) {
  openclose(s, VideoCard::vga, 18, colourpicker);
}
void BM_HelpDialogHercules(benchmark::State& s) {
  openclose(s, VideoCard::hercules, MODE_SETHERC640, helpdialog);
}
BENCHMARK(BM_HelpDialogVga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourPickerVga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpDialogHercules)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
