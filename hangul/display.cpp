// Mode selection, the display state and the adapter table that dispatches to the back-ends.
#include "hangul/display.h"

#include "hangul/cells.h"
#include "hangul/egavga.h"
#include "hangul/hercules.h"
#include "pc/cpu.h"

// Keeps the current mode, geometry and adapter in globals and sends each drawing call to the
// EGA/VGA or the Hercules back-end. hansetmode comes first: it stores the code, picks the adapter,
// fills the row offsets and then calls the BIOS or a Hercules set-up where the code asks for one.
// The drawing functions look up hanadapter afresh on each call, so they follow the latest mode
// without being told.
int16_t hanmode = 37;
int16_t hancols = 80;
int16_t hanrows = 30;
int16_t hanclearcolor = 0;
int16_t hanadapter = ADAPTER_EGAVGA;
std::array<uint16_t, maxtextrows> hanrowoffset = {};

namespace {

struct Geometry {
  int16_t code;
  int16_t cols, rows;
  uint16_t rowstep;  // bytes from one text row to the next
};

// Planar rows span 16 pixel rows of hancols bytes; a Hercules text row starts in bank 0 and
// advances four pixel rows of hancols bytes.
constexpr Geometry geometries[] = {
    {18, 80, 30, 1280},  {37, 80, 30, 1280}, {16, 80, 22, 1280},  {14, 80, 13, 1280},
    {41, 100, 38, 1600}, {-1, 80, 30, 1280}, {-2, 100, 38, 1600}, {-3, 90, 22, 360},
    {-5, 90, 22, 360},   {-4, 80, 25, 320},  {-6, 80, 25, 320},
};

// Null for a code without a geometry of its own, such as text mode 3.
const Geometry* geometryof(int16_t code) {
  for (const Geometry& g : geometries)
    if (g.code == code) return &g;
  return nullptr;
}

// Writes only the first g.rows offsets; later entries keep their old values. No mode may have more
// than maxtextrows rows. The largest offset, 37 * 1600 = 59200, fits in 16 bits.
void setgeometry(const Geometry& g) {
  hancols = g.cols;
  hanrows = g.rows;
  uint16_t offset = 0;
  for (int r = 0; r < g.rows; ++r, offset = static_cast<uint16_t>(offset + g.rowstep))
    hanrowoffset[r] = offset;
}

}  // namespace

void hansetmode(int16_t code) {
  hanmode = code;
  hanadapter = ADAPTER_EGAVGA;
  const Geometry* g = geometryof(code);
  // Codes -1 to -6 all have an entry in geometries, so g is not null here; a new code in this
  // range needs one too.
  if (code < 0 && code >= MODE_SETHERC640) {
    setgeometry(*g);
    if (code <= MODE_HERC720) hanadapter = ADAPTER_HERCULES;
    // The set-ups end with a clear that needs the geometry.
    if (code == MODE_SETHERC720) herc_set720x348();
    if (code == MODE_SETHERC640) herc_set640x400();
    return;
  }
  if (g) setgeometry(*g);
  Regs r;
  // The cast also clears AH: mode 18 gives AX = 0012h.
  r.ax = static_cast<uint8_t>(code);  // AH = 00h set mode, AL = the mode
  intcall(0x10, r);
}

int16_t hangetmode() {
  return hanmode;
}

void hansetclearcolor(int16_t colour) {
  hanclearcolor = colour;
}
int16_t hangetclearcolor() {
  return hanclearcolor;
}

// The pairs must stay in the order of AdapterTable's fields, EGA/VGA first. Several slots share a
// type, so swapping bar with barrows would still compile.
const AdapterTable adaptertable = {
    {egavga_putglyph, herc_putglyph}, {egavga_bar, herc_bar},
    {egavga_fillrows, herc_fillrows}, {egavga_clear, herc_clear},
    {egavga_close, herc_close},       {egavga_getimage, herc_getimage},
    {egavga_putimage, herc_putimage}, {egavga_getrows, herc_getrows},
    {egavga_putrows, herc_putrows},
};

void hanbar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  adaptertable.bar[adapterindex()](x1, y1, x2, y2, colour);
}
void hanbarrows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, int16_t colour) {
  adaptertable.barrows[adapterindex()](x1, py1, x2, py2, colour);
}
void hancleardevice() {
  adaptertable.cleardevice[adapterindex()]();
}
// The adapter is looked up before the back-end runs, which matters because closing leaves
// hanadapter at 0 on either card.
void hanclosegraph() {
  adaptertable.closegraph[adapterindex()]();
}
void hangetimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer) {
  adaptertable.getimage[adapterindex()](x1, y1, x2, y2, buffer);
}
void hanputimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* buffer) {
  adaptertable.putimage[adapterindex()](x1, y1, x2, y2, buffer);
}
void hangetimagerows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, uint8_t* buffer) {
  adaptertable.getimagerows[adapterindex()](x1, py1, x2, py2, buffer);
}
void hanputimagerows(int16_t x1, int16_t py1, int16_t x2, int16_t py2, const uint8_t* buffer) {
  adaptertable.putimagerows[adapterindex()](x1, py1, x2, py2, buffer);
}

uint32_t hanimagesize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Both corners are included, so one cell is 1 * 16 bytes. The largest page, 100 * 608 = 60800,
  // still fits in 16 bits; times four planes it does not, hence the wider multiplication.
  const auto n = static_cast<uint16_t>((x2 - x1 + 1) * (cellbottom(y2) - celltop(y1) + 1));
  return hanadapter == ADAPTER_HERCULES ? n : uint32_t{n} * 4;
}
