// The screen picture scaled into the window's pixels.
#include "pc/frontend/scaler.h"

#include <algorithm>
#include <cstdint>

AxisMap mapaxis(int source, int target) {
  AxisMap m;
  m.begin.reserve(static_cast<std::size_t>(target) + 1);
  // Measured in units of 1/(source * target) of the whole axis, target pixel t spans
  // [t * source, (t + 1) * source) and picture pixel i spans [i * target, (i + 1) * target).
  for (int64_t t = 0; t < target; ++t) {
    m.begin.push_back(static_cast<int>(m.taps.size()));
    const int64_t lo = t * source, hi = lo + source;
    int64_t covered = 0, given = 0;
    for (int64_t i = lo / target; i < source && i * target < hi; ++i) {
      covered += std::min(hi, (i + 1) * target) - std::max(lo, i * target);
      // Rounding the running total keeps the weights of one target pixel adding up exactly.
      const int64_t upto = (covered * kScaleWeightOne + source / 2) / source;
      if (upto > given) m.taps.push_back({static_cast<int>(i), static_cast<int>(upto - given)});
      given = upto;
    }
  }
  m.begin.push_back(static_cast<int>(m.taps.size()));
  return m;
}

void PictureScaler::setup(int source_w, int source_h, int target_w, int target_h) {
  if (fits(source_w, source_h, target_w, target_h)) return;
  source_w_ = source_w;
  source_h_ = source_h;
  across_ = mapaxis(source_w, target_w);
  down_ = mapaxis(source_h, target_h);
  blended_.assign(static_cast<std::size_t>(source_w), 0);
}

bool PictureScaler::fits(int source_w, int source_h, int target_w, int target_h) const {
  return source_w == source_w_ && source_h == source_h_ && target_w == across_.length() &&
         target_h == down_.length();
}

namespace {

// The target pixels [first, last] whose taps reach picture pixels [lo, hi).
void reach(const AxisMap& m, int lo, int hi, int* first, int* last) {
  *first = m.length();
  *last = -1;
  for (int t = 0; t < m.length(); ++t) {
    const int a = m.taps[m.begin[t]].source, b = m.taps[m.begin[t + 1] - 1].source;
    if (b < lo || a >= hi) continue;
    *first = std::min(*first, t);
    *last = t;
  }
}

// Channel sums of weights adding up to kScaleWeightOne (plus half of it, for rounding).
uint32_t pack(uint32_t r, uint32_t g, uint32_t b) {
  return (r / kScaleWeightOne) << 16 | (g / kScaleWeightOne) << 8 | b / kScaleWeightOne;
}

uint32_t mix(const uint32_t* pixels, const ScaleTap* tap, const ScaleTap* end) {
  uint32_t r = kScaleWeightOne / 2, g = r, b = r;
  for (; tap != end; ++tap) {
    const uint32_t p = pixels[tap->source], w = static_cast<uint32_t>(tap->weight);
    r += (p >> 16 & 0xff) * w;
    g += (p >> 8 & 0xff) * w;
    b += (p & 0xff) * w;
  }
  return pack(r, g, b);
}

}  // namespace

PixelRect PictureScaler::affected(PixelRect source) const {
  int x0, x1, y0, y1;
  reach(across_, source.x, source.x + source.w, &x0, &x1);
  reach(down_, source.y, source.y + source.h, &y0, &y1);
  if (x1 < x0 || y1 < y0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void PictureScaler::scalerow(const uint32_t* source, int x0, int x1, uint32_t* out) const {
  for (int x = x0; x < x1; ++x) {
    const ScaleTap* first = &across_.taps[across_.begin[x]];
    const ScaleTap* end = &across_.taps[0] + across_.begin[x + 1];
    out[x] = end - first == 1 ? source[first->source] : mix(source, first, end);
  }
}

void PictureScaler::draw(const ScreenPicture& picture, PixelRect area, uint32_t* pixels,
                         int pitch) {
  if (!fits(picture.width, picture.height, across_.length(), down_.length())) return;
  const int x0 = std::max(area.x, 0), x1 = std::min(area.x + area.w, across_.length());
  const int y0 = std::max(area.y, 0), y1 = std::min(area.y + area.h, down_.length());
  if (x1 <= x0) return;
  // The picture columns under the target columns drawn.
  const int s0 = across_.taps[across_.begin[x0]].source;
  const int s1 = across_.taps[across_.begin[x1] - 1].source + 1;
  int repeated = -1;  // the picture row that the target row above showed unmixed
  for (int y = y0; y < y1; ++y) {
    uint32_t* out = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    const ScaleTap* first = &down_.taps[down_.begin[y]];
    const int taps = down_.begin[y + 1] - down_.begin[y];
    if (taps == 1 && first->source == repeated) {
      std::copy(out - pitch + x0, out - pitch + x1, out + x0);
      continue;
    }
    repeated = taps == 1 ? first->source : -1;
    const uint32_t* row = &picture.rgb[static_cast<std::size_t>(first->source) * picture.width];
    if (taps > 1) {
      // Mixed down the column first, so that the row can then be scaled across like any other.
      for (int i = s0; i < s1; ++i) {
        const uint32_t* column = &picture.rgb[i];
        uint32_t r = kScaleWeightOne / 2, g = r, b = r;
        for (const ScaleTap* t = first; t != first + taps; ++t) {
          const uint32_t p = column[static_cast<std::size_t>(t->source) * picture.width];
          const auto w = static_cast<uint32_t>(t->weight);
          r += (p >> 16 & 0xff) * w;
          g += (p >> 8 & 0xff) * w;
          b += (p & 0xff) * w;
        }
        blended_[i] = pack(r, g, b);
      }
      row = blended_.data();
    }
    scalerow(row, x0, x1, out);
  }
}
