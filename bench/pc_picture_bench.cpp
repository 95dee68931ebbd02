// The screen picture of a full 640x480 planar screen and of the Hercules 720x348 page.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "pc/bios/video.h"
#include "pc/hw/hercules.h"
#include "pc/hw/ports.h"
#include "pc/hw/vga.h"
#include "pc/picture/picture.h"

namespace {

// Times capture_screen, which turns the modelled card's state into a ScreenPicture. Each benchmark
// resets a card, programs its mode, fills video memory with random bits from a fixed seed, so that
// every run converts the same picture, and then captures repeatedly into one object. Items are
// pixels: 640 x 480 makes 307,200 a capture.
void BM_Picture640x480(benchmark::State& state) {
  video_reset(VideoCard::vga);
  int10(0x0012);
  std::mt19937 rng(1);
  for (uint32_t& q : vga.planes) q = rng();
  ScreenPicture p;
  for (auto _ : state) {
    capture_screen(p);
    benchmark::DoNotOptimize(p.rgb.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Picture640x480)->Unit(benchmark::kMicrosecond);

void BM_PictureHercules720x348(benchmark::State& state) {
  video_reset(VideoCard::hercules);
  constexpr uint8_t k720[] = {0x35, 0x2d, 0x2e, 0x07, 0x5b, 0x02, 0x57, 0x57, 0x02, 0x03};
  for (uint8_t i = 0; i < sizeof k720; ++i) {
    outp(0x3b4, i);
    outp(0x3b5, k720[i]);
  }
  outp(0x3b8, 0x0a);
  std::mt19937 rng(1);
  for (uint8_t& b : herc.page) b = static_cast<uint8_t>(rng());
  ScreenPicture p;
  for (auto _ : state) {
    capture_screen(p);
    benchmark::DoNotOptimize(p.rgb.data());
  }
  state.SetItemsProcessed(state.iterations() * 720 * 348);
  // The VGA is put back so that the Hercules card is not left as the current one.
  video_reset(VideoCard::vga);
}
BENCHMARK(BM_PictureHercules720x348)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
