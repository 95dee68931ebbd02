#pragma once
// Text cells are 8 pixels wide (one byte) and 16 pixel rows high.
#include <cstdint>

inline constexpr int16_t cellheight = 16;

constexpr int16_t celltop(int16_t row) {
  return static_cast<int16_t>(cellheight * row);
}
constexpr int16_t cellbottom(int16_t row) {
  return static_cast<int16_t>(cellheight * row + cellheight - 1);
}
