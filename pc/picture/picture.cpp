// The screen picture taken from the modelled card, whole or the rows written since, through
// its palette and DAC.
#include "pc/picture/picture.h"

#include <algorithm>
#include <array>

#include "pc/hw/hercules.h"
#include "pc/hw/vga.h"

namespace {

// The four pixel values of one plane byte laid out as nibbles, leftmost pixel (bit 7) in
// the lowest nibble, so that four shifted lookups build all eight 4-bit pixels at once.
constexpr std::array<uint32_t, 256> kNibbles = [] {
  std::array<uint32_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 8; ++k) t[b] |= static_cast<uint32_t>(b >> (7 - k) & 1) << (4 * k);
  return t;
}();

constexpr uint32_t to8(uint8_t v) {
  return static_cast<uint32_t>(v << 2 | v >> 4);
}

// Sets the size; true when it changed (every row is then to be read).
bool resize(ScreenPicture& p, int w, int h) {
  const bool same = p.width == w && p.height == h;
  p.width = w;
  p.height = h;
  p.rgb.resize(static_cast<size_t>(w) * h);
  return !same;
}

// Which rows to read: all (and remember their bytes), or those whose bytes of video memory
// differ from the ones remembered.
template <typename Unit>
struct RowFilter {
  const Unit* now;          // the video memory, 64 KB units
  std::vector<Unit>* seen;  // what the picture was read from, or nullptr: nothing kept
  bool whole;
  std::vector<uint8_t>* rows;

  bool wants(int y, uint32_t first, uint32_t count) {
    bool read = whole;
    if (!read) {
      // A row whose bytes wrap past the end of memory is read whole.
      read = first + count > 0x10000 ||
             !std::equal(now + first, now + first + count, seen->data() + first);
    }
    if (read && seen && first + count <= 0x10000)
      std::copy(now + first, now + first + count, seen->data() + first);
    (*rows)[static_cast<std::size_t>(y)] = read;
    return read;
  }
};

template <typename Unit>
RowFilter<Unit> filterfor(ScreenPicture& p, bool whole, const Unit* now, std::vector<Unit>* seen,
                          std::vector<uint8_t>* rows) {
  if (!seen) {
    whole = true;
  } else if (seen->size() != 0x10000) {
    seen->assign(0x10000, 0);
    whole = true;
  }
  rows->assign(static_cast<std::size_t>(p.height), 1);
  return {now, seen, whole, rows};
}

void blank(ScreenPicture& p) {
  std::fill(p.rgb.begin(), p.rgb.end(), 0);
}

// The colour each 4-bit pixel value becomes through the attribute controller and the DAC.
std::array<uint32_t, 16> vga_colours() {
  std::array<uint32_t, 16> lut{};
  const uint8_t enable = vga.attr[0x12] & 0x0f, select = vga.attr[0x14];
  const bool select54 = vga.attr[0x10] & 0x80;
  for (int v = 0; v < 16; ++v) {
    const uint8_t pal = vga.attr[v & enable];
    uint8_t index = select54 ? static_cast<uint8_t>((pal & 0x0f) | (select & 0x03) << 4) : pal;
    index = static_cast<uint8_t>(((index & 0x3f) | (select & 0x0c) << 4) & vga.pel_mask);
    const auto& c = vga.dac.rgb[index];
    lut[v] = to8(c[0]) << 16 | to8(c[1]) << 8 | to8(c[2]);
  }
  return lut;
}

void capture_vga(ScreenPicture& p, ScreenMemory* memory, bool whole, std::vector<uint8_t>* rows) {
  const VgaDisplay& d = vga.display;
  const bool resized = d.width == 0 || d.height == 0 ? resize(p, 720, 400)  // before any mode set
                                                     : resize(p, d.width, d.height);
  auto filter =
      filterfor(p, whole || resized, vga.planes.data(), memory ? &memory->planes : nullptr, rows);
  const bool screen_off = vga.seq[1] & 0x20, palette_to_cpu = !(vga.attr_index & 0x20);
  p.border = 0;
  if (!d.graphics || screen_off || palette_to_cpu) {
    // Blank since the last whole capture: only memory was written, which it does not show.
    if (!filter.whole) return rows->assign(rows->size(), 0);
    return blank(p);
  }
  const auto& overscan = vga.dac.rgb[vga.attr[0x11] & vga.pel_mask];
  p.border = to8(overscan[0]) << 16 | to8(overscan[1]) << 8 | to8(overscan[2]);

  const std::array<uint32_t, 16> lut = vga_colours();
  const int bytes = std::min<int>(d.line_bytes, p.width / 8);
  for (int y = 0; y < p.height; ++y) {
    uint32_t* out = &p.rgb[static_cast<size_t>(y) * p.width];
    uint32_t off = static_cast<uint32_t>(y) * d.line_bytes;
    if (bytes <= 0 || !filter.wants(y, off, static_cast<uint32_t>(bytes))) continue;
    for (int x = 0; x < bytes; ++x, ++off, out += 8) {
      const uint32_t q = vga.planes[off & 0xffff];
      const uint32_t n = kNibbles[q & 0xff] | kNibbles[q >> 8 & 0xff] << 1 |
                         kNibbles[q >> 16 & 0xff] << 2 | kNibbles[q >> 24] << 3;
      for (int k = 0; k < 8; ++k) out[k] = lut[n >> (4 * k) & 0x0f];
    }
  }
}

void capture_hercules(ScreenPicture& p, ScreenMemory* memory, bool whole,
                      std::vector<uint8_t>* rows) {
  const HerculesDisplay d = hercules_display();
  const bool resized = resize(p, d.width, d.height);
  auto filter =
      filterfor(p, whole || resized, herc.page.data(), memory ? &memory->page : nullptr, rows);
  p.border = 0;
  if (!d.graphics || !d.enabled) {
    if (!filter.whole) return rows->assign(rows->size(), 0);
    return blank(p);
  }
  const int bytes = p.width / 8;
  for (int y = 0; y < p.height; ++y) {
    uint32_t* out = &p.rgb[static_cast<size_t>(y) * p.width];
    // A row's bytes follow each other in the page unless its words wrap; then all are read.
    const uint16_t first = hercules_offset(d, y, 0), last = hercules_offset(d, y, bytes - 1);
    const uint32_t span = last >= first ? last - first + 1u : 0x10000u - first + last + 1u;
    if (bytes <= 0 || !filter.wants(y, first, span)) continue;
    for (int x = 0; x < bytes; ++x, out += 8) {
      const uint8_t b = herc.page[hercules_offset(d, y, x)];
      for (int k = 0; k < 8; ++k) out[k] = (b >> (7 - k) & 1) ? kHerculesLit : 0;
    }
  }
}

}  // namespace

void capture_screen(ScreenPicture& picture) {
  std::vector<uint8_t> rows;
  if (installed_card() == VideoCard::hercules)
    capture_hercules(picture, nullptr, true, &rows);
  else
    capture_vga(picture, nullptr, true, &rows);
}

void capture_screen_rows(ScreenPicture& picture, ScreenMemory& memory, bool whole,
                         std::vector<uint8_t>* rows) {
  if (installed_card() == VideoCard::hercules)
    capture_hercules(picture, &memory, whole, rows);
  else
    capture_vga(picture, &memory, whole, rows);
}
