#pragma once
// Display state, mode selection and the adapter table through which every adapter-dependent
// operation is dispatched (column 0 EGA/VGA planar, column 1 Hercules).
#include <array>
#include <cstdint>

inline constexpr int maxtextrows = 38;  // the most text rows of any mode

extern int16_t hanmode;        // the code last passed to hansetmode; initially 37
extern int16_t hancols;        // bytes per pixel row = text columns; initially 80
extern int16_t hanrows;        // text rows; initially 30
extern int16_t hanclearcolor;  // colour of the EGA/VGA clear; initially 0
extern int16_t hanadapter;     // 0 EGA/VGA, 1 Hercules; initially 0
// Offset in the video segment of the first byte of each text row; all 0 until a mode is set.
extern std::array<uint16_t, maxtextrows> hanrowoffset;

enum : int16_t { ADAPTER_EGAVGA = 0, ADAPTER_HERCULES = 1 };

// Mode codes that only describe a page (no hardware action) or set up the Hercules card.
enum : int16_t {
  MODE_PLANAR80 = -1,   // 80-byte planar page already set
  MODE_PLANAR100 = -2,  // 100-byte planar page already set
  MODE_HERC720 = -3,    // Hercules 720x348 already set
  MODE_HERC640 = -4,    // Hercules 640x400 already set
  MODE_SETHERC720 = -5,
  MODE_SETHERC640 = -6,
};

// Negative codes: -1..-6 as above. 18, 37, 16, 14, 41: the BIOS mode with its geometry. Any
// other code: that BIOS mode, geometry unchanged (3 and 7 are text mode).
void hansetmode(int16_t code);
int16_t hangetmode();

void hansetclearcolor(int16_t colour);
int16_t hangetclearcolor();

using PutGlyphFn = void (*)(int16_t column, int16_t row, const uint8_t* glyph, int16_t count,
                            int16_t colour);
using FillFn = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
using ScreenFn = void (*)();
using GetImageFn = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer);
using PutImageFn = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* buffer);

// The nine slots, each indexed by hanadapter: adaptertable.putglyph[hanadapter](...).
struct AdapterTable {
  std::array<PutGlyphFn, 2> putglyph;      // 1 hanputglyph
  std::array<FillFn, 2> bar;               // 2 hanbar, text cells
  std::array<FillFn, 2> barrows;           // 3 hanbarrows, cell columns and pixel rows
  std::array<ScreenFn, 2> cleardevice;     // 4 hancleardevice
  std::array<ScreenFn, 2> closegraph;      // 5 hanclosegraph
  std::array<GetImageFn, 2> getimage;      // 6 hangetimage, text cells
  std::array<PutImageFn, 2> putimage;      // 7 hanputimage, text cells
  std::array<GetImageFn, 2> getimagerows;  // 8 hangetimagerows, pixel rows
  std::array<PutImageFn, 2> putimagerows;  // 9 hanputimagerows, pixel rows
};
extern const AdapterTable adaptertable;

// The column of the table for hanadapter. A stray adapter value would call through a wild
// pointer; anything but Hercules is planar.
inline int adapterindex() {
  return hanadapter == ADAPTER_HERCULES ? 1 : 0;
}

void hanbar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void hanbarrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, int16_t colour);
void hancleardevice();
void hanclosegraph();
void hangetimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer);
void hanputimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* buffer);
void hangetimagerows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, uint8_t* buffer);
void hanputimagerows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, const uint8_t* buffer);

// Bytes hangetimage writes for the cell rectangle on the current adapter: w * h * 4 on
// EGA/VGA (four planes), w * h on Hercules.
uint32_t hanimagesize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
