#pragma once
// The window's size on the desktop and where the picture goes in it.
#include "pc/frontend/scaler.h"

constexpr int kBaseWidth = 640, kBaseHeight = 480;  // the 4:3 shape at scale 1
constexpr int kDefaultWindowScale = 2;              // the first window's largest scale

// The largest whole scale from 1 to `wanted` at which a window of kBaseWidth x kBaseHeight fits
// in width x height; 1 when none does.
int fittingscale(int wanted, int width, int height);

// Where the picture goes in a window of w x h: the largest 4:3 rectangle that fits, centred.
// The rest of the window shows the border colour.
PixelRect picturearea(int w, int h);
