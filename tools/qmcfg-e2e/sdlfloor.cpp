// The floor that qmcfg's window is measured against: the least an SDL2 program does to show
// one 640x480-shaped picture and wait for events, in either of two ways.
//
//   qmcfg_sdlfloor gl|software SCALE [LAUNCH_NS] [--first-frame]
//     gl        an accelerated renderer and a streaming texture, scaled by the renderer;
//     software  the window's own framebuffer with acceleration off, filled by the program.
// Prints the time from the launch (CLOCK_REALTIME nanoseconds taken by the caller just before
// it started this program, or the start of main) to the first presented frame. With
// --first-frame it then ends; otherwise it waits for events until the window is closed.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int64_t realtimens() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// A picture of some detail, so that neither kind can present a flat colour more cheaply.
void drawpicture(uint32_t* pixels, int pitch, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<std::size_t>(y) * pitch + x] =
          ((x / 8 + y / 16) & 1) ? 0xaaaaaa : 0x0000aa;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t launch = realtimens();
  if (argc < 3) {
    std::fprintf(stderr, "usage: qmcfg_sdlfloor gl|software SCALE [LAUNCH_NS] [--first-frame]\n");
    return 1;
  }
  const bool gl = std::strcmp(argv[1], "gl") == 0;
  const int scale = std::atoi(argv[2]);
  bool firstonly = false;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--first-frame") == 0)
      firstonly = true;
    else
      launch = std::strtoll(argv[i], nullptr, 10);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "qmcfg_sdlfloor: %s\n", SDL_GetError());
    return 1;
  }
  if (!gl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int w = 640 * scale, h = 480 * scale;
  SDL_Window* window =
      SDL_CreateWindow("qmcfg_sdlfloor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  if (!window) return 1;
  if (gl) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return 1;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    std::vector<uint32_t> picture(640 * 480);
    drawpicture(picture.data(), 640, 640, 480);
    SDL_UpdateTexture(texture, nullptr, picture.data(), 640 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_LockSurface(surface);
    drawpicture(static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w,
                surface->h);
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
  }
  std::printf("first frame presented %.1f ms after the launch\n",
              static_cast<double>(realtimens() - launch) / 1e6);
  std::fflush(stdout);
  if (firstonly) return 0;
  for (SDL_Event e; SDL_WaitEvent(&e);)
    if (e.type == SDL_QUIT) break;
  SDL_Quit();
  return 0;
}
