#pragma once
// Copies and comparisons of the short byte runs that tokens are. Most tokens are shorter
// than 16 bytes, so a run of up to 16 bytes is moved as one fixed 16-byte block: no
// library call and no branch on its length. Every buffer that takes part (text, token,
// name and output buffers, keyword rows) therefore has COPY_SLACK bytes of room after
// the longest run it holds.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr std::size_t COPY_SLACK = 16;

static_assert(std::endian::native == std::endian::little, "sameshort masks the high bytes");

// Copies n bytes; up to 16 bytes beyond them may be read and overwritten.
inline void copyshort(unsigned char* to, const unsigned char* from, std::size_t n) {
  if (n <= COPY_SLACK) {
    std::memcpy(to, from, COPY_SLACK);
  } else {
    std::memcpy(to, from, n);
  }
}

// Compares n bytes; up to 16 bytes beyond them may be read.
inline bool sameshort(const unsigned char* a, const unsigned char* b, std::size_t n) {
  if (n > COPY_SLACK) return std::memcmp(a, b, n) == 0;
  if (n == 0) return true;
  unsigned __int128 x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  // The bytes past n are the high ones; shifting them out leaves the n that count.
  return ((x ^ y) << (128 - 8 * n)) == 0;
}
