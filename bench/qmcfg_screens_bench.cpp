// qmcfg's screens opened and closed as a user does it: a section menu (save under the box,
// draw frame, title and labels, Esc, restore) and the colour picker (save, draw the grid,
// Esc, restore), with the program's own fonts and the default colours.
#include <benchmark/benchmark.h>

#include "config/colorscreens.h"
#include "config/configfile.h"
#include "config/menu.h"
#include "config/program.h"
#include "hangul/display.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/video.h"
#include "pc/machine.h"

namespace {

void startscreen(VideoCard card) {
  machine_reset();
  video_reset(card);
  hansetmode(card == VideoCard::hercules ? MODE_SETHERC640 : 18);
  hansetfont(&defaulthanfont);
  hansetengfont(&defaultengfont);
  setdefaultcolors();
  hancleardevice();
}

void sectionmenu(benchmark::State& state, VideoCard card) {
  startscreen(card);
  currentmenu = 10;  // miscellany: the largest box
  for (auto _ : state) {
    bios_key_press(0x01, 0x1b);
    runmenu(menutable[10]);
  }
  currentmenu = 0;
  state.SetItemsProcessed(state.iterations());
}

void picker(benchmark::State& state, VideoCard card) {
  startscreen(card);
  for (auto _ : state) {
    bios_key_press(0x01, 0x1b);
    benchmark::DoNotOptimize(pickcolor(60, 5));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SectionMenuVga(benchmark::State& s) {
  sectionmenu(s, VideoCard::vga);
}
void BM_SectionMenuHercules(benchmark::State& s) {
  sectionmenu(s, VideoCard::hercules);
}
void BM_PickerVga(benchmark::State& s) {
  picker(s, VideoCard::vga);
}
void BM_PickerHercules(benchmark::State& s) {
  picker(s, VideoCard::hercules);
}
BENCHMARK(BM_SectionMenuVga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionMenuHercules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickerVga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickerHercules)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
