#pragma once
// A modelled PC with one video card for the display library's tests; the library's global
// state is put back after each test.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "hangul/display.h"
#include "hangul/drawstate.h"
#include "hangul/font.h"
#include "hangul/style.h"
#include "pc/bios/video.h"
#include "pc/hw/card.h"
#include "pc/hw/memory.h"
#include "pc/hw/vga.h"

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = {hanmode,      hancols, hanrows,  hanclearcolor, hanadapter,
             hanrowoffset, fgcolor, bkcolor,  cursorcolor,   writemode,
             hanfont,      engfont, hanstyle, engstyle,      cursorstyle};
  }
  void TearDown() override {
    hanmode = saved.mode;
    hancols = saved.cols;
    hanrows = saved.rows;
    hanclearcolor = saved.clearcolor;
    hanadapter = saved.adapter;
    hanrowoffset = saved.rowoffset;
    fgcolor = saved.fg;
    bkcolor = saved.bk;
    cursorcolor = saved.cursor;
    writemode = saved.writemode;
    hanfont = saved.font;
    engfont = saved.engfont;
    hanstyle = saved.hanstyle;
    engstyle = saved.engstyle;
    cursorstyle = saved.cursorstyle;
    video_reset(VideoCard::vga);
  }

  // Powers the machine on with the card and selects the library's mode.
  static void start(VideoCard card, int16_t mode) {
    video_reset(card);
    hansetmode(mode);
  }

  // The colour of a pixel of the planar page, from the four planes.
  static int vgapixel(int x, int y) {
    const auto off = static_cast<uint16_t>(y * hancols + x / 8);
    int colour = 0;
    for (int p = 0; p < 4; ++p) colour |= (vga_plane_byte(p, off) >> (7 - x % 8) & 1) << p;
    return colour;
  }

  // Whether a pixel of the Hercules page is lit: row y in bank y mod 4 at (y div 4) * cols.
  static bool hercpixel(int x, int y) {
    const auto off = static_cast<uint16_t>((y % 4) * 0x2000 + (y / 4) * hancols + x / 8);
    return peekb(0xb000, off) >> (7 - x % 8) & 1;
  }

 private:
  struct Saved {
    int16_t mode, cols, rows, clearcolor, adapter;
    std::array<uint16_t, maxtextrows> rowoffset;
    int16_t fg, bk, cursor, writemode;
    const HANFONT* font;
    const ENGFONT* engfont;
    HANSTYLE hanstyle, engstyle, cursorstyle;
  } saved;
};
