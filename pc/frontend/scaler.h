#pragma once
// Scales the screen picture into the window's pixels, in software.
//
// A whole factor repeats each pixel. Any other factor (the Hercules page's 640x400 shown at
// the VGA screen's 4:3, or a window smaller than the picture) gives every window pixel the
// share of each picture pixel it covers, as if the picture were enlarged by a whole factor and
// then smoothly reduced once to the target size. Every picture row therefore keeps the same
// weight: strokes stay of even thickness, and an edge is blurred by at most one pixel.
#include <cstdint>
#include <vector>

#include "pc/picture/picture.h"

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

// One axis of the scaling: for each target pixel, the picture pixels under it with their
// weights, which add up to kScaleWeightOne.
constexpr int kScaleWeightOne = 256;

struct ScaleTap {
  int source;
  int weight;
};

struct AxisMap {
  std::vector<int> begin;  // target pixel t uses taps[begin[t]] .. taps[begin[t + 1] - 1]
  std::vector<ScaleTap> taps;

  int length() const { return static_cast<int>(begin.size()) - 1; }
};

// Maps `source` picture pixels onto `target` pixels.
AxisMap mapaxis(int source, int target);

class PictureScaler {
 public:
  // Prepares for a picture of source_w x source_h shown at target_w x target_h.
  void setup(int source_w, int source_h, int target_w, int target_h);
  bool fits(int source_w, int source_h, int target_w, int target_h) const;

  // The target pixels that a change inside `source` (picture coordinates) affects.
  PixelRect affected(PixelRect source) const;

  // Draws the part `area` of the target (target coordinates) from `picture` into `pixels`,
  // 0x00rrggbb words whose rows are `pitch` words apart; pixel (0, 0) of the target is
  // pixels[0].
  void draw(const ScreenPicture& picture, PixelRect area, uint32_t* pixels, int pitch);

 private:
  void scalerow(const uint32_t* source, int x0, int x1, uint32_t* out) const;

  int source_w_ = 0, source_h_ = 0;
  AxisMap across_, down_;
  std::vector<uint32_t> blended_;  // one picture row mixed from the rows under a target row
};
