// The first window's scale and the picture's place in a window of any size.
#include "pc/frontend/windowfit.h"

#include <algorithm>

int fittingscale(int wanted, int width, int height) {
  int scale = std::max(wanted, 1);
  while (scale > 1 && (kBaseWidth * scale > width || kBaseHeight * scale > height)) --scale;
  return scale;
}

PixelRect picturearea(int w, int h) {
  PixelRect r;
  r.w = std::max(std::min(w, h * 4 / 3), 1);
  r.h = std::max(r.w * 3 / 4, 1);
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}
