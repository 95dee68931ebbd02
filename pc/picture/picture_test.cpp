// The screen picture from the card's state, and PNG files of it.
#include "pc/picture/picture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/bios/video.h"
#include "pc/cpu.h"
#include "pc/hw/hercules.h"
#include "pc/hw/memory.h"
#include "pc/hw/ports.h"
#include "pc/hw/vga.h"

namespace {

// Paints pixel x of pixel row y in colour c, straight into the planes.
void put_pixel(int x, int y, int c, int line_bytes = 80) {
  // Pixel x is bit 7 - x % 8 of byte x / 8 in its row, and plane p holds bit p of the colour. For
  // x = 100 that is byte 12, bit 3: colour 5 sets bits 3 and 19 of the unit and clears bits 11 and
  // 27, so whatever colour was there before is replaced.
  uint32_t& q = vga.planes[static_cast<uint16_t>(y * line_bytes + x / 8)];
  const int bit = 7 - x % 8;
  for (int p = 0; p < 4; ++p) {
    const uint32_t m = 1u << (8 * p + bit);
    q = (c >> p & 1) ? q | m : q & ~m;
  }
}

ScreenPicture capture() {
  ScreenPicture p;
  capture_screen(p);
  return p;
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { video_reset(VideoCard::vga); }
  // The installed card is global, and some tests here leave a Hercules behind; the VGA is put back
  // for whatever runs next.
  void TearDown() override { video_reset(VideoCard::vga); }
};

TEST_F(PictureTest, PlanesGoThroughTheDefaultPaletteAndDac) {
  int10(0x0012);
  // The sixteen colours of the default set, 6-bit values scaled to 8 bits.
  constexpr uint32_t kColours[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa,
                                     0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff,
                                     0xff5555, 0xff55ff, 0xffff55, 0xffffff};
  // The sixteen pixels start in the middle of byte 12 and end in the middle of byte 14, on the
  // last row, so bit order, byte steps and the row offset are all exercised.
  for (int c = 0; c < 16; ++c) put_pixel(100 + c, 479, c);
  put_pixel(639, 0, 15);
  const ScreenPicture p = capture();
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(p.at(100 + c, 479), kColours[c]) << c;
  EXPECT_EQ(p.at(639, 0), 0xffffffu);
  EXPECT_EQ(p.at(638, 0), 0x000000u);
}

TEST_F(PictureTest, PaletteAndDacChangesShowUp) {
  int10(0x0012);
  put_pixel(0, 0, 3);
  put_pixel(1, 0, 5);
  int10(0x1000, 0x3f03);                  // colour 3 -> DAC register 3F
  // BX is the register, DH red, CH green and CL blue. Scaling by (v << 2) | (v >> 4) turns 10h
  // into 41h and 20h into 82h, hence 418200h for colour 5, whose palette register still selects
  // DAC register 5.
  int10(0x1010, 0x0005, 0x2000, 0x1000);  // DAC register 5 := 10h, 20h, 00h
  const ScreenPicture p = capture();
  EXPECT_EQ(p.at(0, 0), 0xffffffu);
  EXPECT_EQ(p.at(1, 0), 0x418200u);
}

TEST_F(PictureTest, AttributeControllerSelectsTheDacRegister) {
  int10(0x0012);
  put_pixel(0, 0, 0x0b);  // palette register 0Bh holds 3Bh
  struct Case {
    uint8_t mode_control, colour_select, plane_enable, dac;
  };
  // Each dac value follows from 3bh. Colour Select 0ah has bits 3-2 = 10b, which adds 80h: bbh.
  // With mode control bit 7 set, only the low four bits 0bh are kept, and bits 1-0 = 10b add 20h:
  // 0bh + 20h + 80h = abh. Plane enable 03h turns pixel 0bh into 3, and palette register 3 holds
  // 03h.
  constexpr Case kCases[] = {
      {0x01, 0x00, 0x0f, 0x3b},  // the palette value
      {0x01, 0x0a, 0x0f, 0xbb},  // Colour Select bits 3-2 give DAC bits 7-6
      {0x81, 0x0a, 0x0f, 0xab},  // and with mode control bit 7, bits 1-0 give bits 5-4
      {0x01, 0x00, 0x03, 0x03},  // Colour Plane Enable masks the pixel first
  };
  for (const Case& c : kCases) {
    int10(0x1000, static_cast<uint16_t>(c.mode_control << 8 | 0x10));
    int10(0x1000, static_cast<uint16_t>(c.colour_select << 8 | 0x14));
    int10(0x1000, static_cast<uint16_t>(c.plane_enable << 8 | 0x12));
    int10(0x1010, c.dac, 0x0000, 0x2a00);  // only this DAC register is dark red
    EXPECT_EQ(capture().at(0, 0), 0xaa0000u) << std::hex << int{c.dac};
    // Black again, so that a later case cannot pass by reading this case's register.
    int10(0x1010, c.dac, 0x0000, 0x0000);
  }
}

TEST_F(PictureTest, BlackWhileTheScreenIsOffOrThePaletteIsWithTheCpu) {
  int10(0x0012);
  put_pixel(5, 5, 15);
  // Loads sequencer register 1 with 21h, whose bit 5 turns the screen off. The planes keep the
  // pixel, so it is back once the bit is cleared.
  outpw(0x3c4, 0x2101);
  EXPECT_EQ(capture().at(5, 5), 0u);
  outpw(0x3c4, 0x0101);
  EXPECT_EQ(capture().at(5, 5), 0xffffffu);
  // Makes the next write to 3c0h an index. Index 00h has bit 5 clear, which gives the palette to
  // the CPU; no data byte is needed for that.
  inp(0x3da);
  outp(0x3c0, 0x00);
  EXPECT_EQ(capture().at(5, 5), 0u);
}

TEST_F(PictureTest, SizesFollowTheMode) {
  struct Case {
    VideoCard card;
    uint8_t mode;
    int width, height;
  };
  constexpr Case kCases[] = {
      {VideoCard::vga, 0x03, 720, 400}, {VideoCard::vga, 0x01, 360, 400},
      {VideoCard::vga, 0x0d, 320, 200}, {VideoCard::vga, 0x10, 640, 350},
      {VideoCard::vga, 0x29, 800, 600}, {VideoCard::hercules, 0x07, 720, 350},
  };
  for (const Case& c : kCases) {
    video_reset(c.card);
    int10(c.mode);
    const ScreenPicture p = capture();
    EXPECT_EQ(p.width, c.width) << int{c.mode};
    EXPECT_EQ(p.height, c.height) << int{c.mode};
    EXPECT_EQ(p.rgb.size(), static_cast<size_t>(c.width) * c.height);
  }
}

TEST_F(PictureTest, EightHundredBySixHundredUsesHundredByteRows) {
  int10(0x0029);
  // 800 pixels take 100 bytes a row. With the default of 80, the same call would write offset 599
  // * 80 + 99 = 48019, which this mode shows in row 480.
  put_pixel(799, 599, 9, 100);
  const ScreenPicture p = capture();
  EXPECT_EQ(p.at(799, 599), 0x5555ffu);
  EXPECT_EQ(p.at(798, 599), 0u);
}

TEST_F(PictureTest, HerculesPageThroughItsGeometry) {
  struct Case {
    std::array<uint8_t, 12> crtc;
    int width, height, columns;
  };
  // The sizes follow from CRTC registers 1, 6 and 9: 2dh = 45 words are 90 bytes or 720 pixels,
  // and 57h = 87 character rows of 3 + 1 lines are 348. In the second case, 28h gives 80 bytes and
  // 64h gives 100 * 4 = 400 lines.
  const Case kCases[] = {
      {{0x35, 0x2d, 0x2e, 0x07, 0x5b, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00}, 720, 348, 90},
      {{0x31, 0x28, 0x29, 0x08, 0x68, 0x02, 0x64, 0x65, 0x02, 0x03, 0x00, 0x00}, 640, 400, 80},
  };
  for (const Case& c : kCases) {
    video_reset(VideoCard::hercules);
    for (uint8_t i = 0; i < 12; ++i) {
      outp(0x3b4, i);
      outp(0x3b5, c.crtc[i]);
    }
    outp(0x3b8, 0x0a);
    for (uint32_t off = 0; off < 0x8000; ++off) pokeb(0xb000, static_cast<uint16_t>(off), 0);
    const int y = c.height - 1, x = c.width - 1;
    // Rows are spread over four banks of 2000h bytes. For y = 347 in the first case: bank 3 at
    // 6000h, plus 86 * 90, plus byte 89, is 7e95h. Bit 0 is the last pixel of that byte, x = 719.
    pokeb(0xb000, static_cast<uint16_t>((y % 4) * 0x2000 + (y / 4) * c.columns + x / 8), 0x01);
    pokeb(0xb000, static_cast<uint16_t>(1 * 0x2000), 0x80);  // pixel 0 of row 1
    const ScreenPicture p = capture();
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    EXPECT_EQ(p.at(x, y), kHerculesLit);
    EXPECT_EQ(p.at(x - 1, y), 0u);
    EXPECT_EQ(p.at(0, 1), kHerculesLit);
    EXPECT_EQ(p.at(0, 0), 0u);
    // Bit 1 keeps graphics mode while bit 3, the display enable, is cleared, so the page is still
    // lit in memory but must not show.
    outp(0x3b8, 0x02);
    EXPECT_EQ(capture().at(x, y), 0u) << "display disabled";
  }
}

TEST_F(PictureTest, PngRoundTrip) {
  int10(0x0012);
  for (int c = 0; c < 16; ++c) put_pixel(c * 3, c, c);
  const ScreenPicture p = capture();
  const std::string path = ::testing::TempDir() + "pc_picture_roundtrip.png";
  ASSERT_TRUE(write_png(path.c_str(), p));
  ScreenPicture q;
  ASSERT_TRUE(read_png(path.c_str(), q));
  EXPECT_EQ(q.width, p.width);
  EXPECT_EQ(q.height, p.height);
  EXPECT_EQ(q.rgb, p.rgb);
  std::remove(path.c_str());
}

TEST_F(PictureTest, PngFailuresAreReported) {
  const ScreenPicture p = capture();
  EXPECT_FALSE(write_png("/nonexistent-dir/x.png", p));
  EXPECT_FALSE(write_png((::testing::TempDir() + "empty.png").c_str(), ScreenPicture{}));
  ScreenPicture q;
  EXPECT_FALSE(read_png("/nonexistent-dir/x.png", q));
  const std::string text = ::testing::TempDir() + "not_a_png.png";
  if (FILE* f = std::fopen(text.c_str(), "wb")) {
    std::fputs("hello", f);
    std::fclose(f);
  }
  EXPECT_FALSE(read_png(text.c_str(), q));
  std::remove(text.c_str());
}

class PngTarget : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    char tmpl[] = "/tmp/qm-png-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    int10(0x0012);
    picture = capture();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    PictureTest::TearDown();
  }
  // Everything in the directory: nothing but the targets may be left.
  std::vector<std::string> entries() const {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename());
    // A directory is listed in no fixed order, and the tests compare whole lists.
    std::sort(v.begin(), v.end());
    return v;
  }
  std::string dir;
  ScreenPicture picture;
};

TEST_F(PngTarget, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
  std::filesystem::create_directory(dir + "/folder.png");
  ASSERT_EQ(mkfifo((dir + "/fifo.png").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/null", dir + "/link.png");
  for (const char* name : {"folder.png", "fifo.png", "link.png"}) {
    const std::string path = dir + "/" + name;
    // symlink_status looks at the link itself, so comparing types before and after shows that the
    // link was not replaced by a file. Following it leads to a device, which is why it is refused.
    const auto type = std::filesystem::symlink_status(path).type();
    std::string why;
    EXPECT_FALSE(write_png(path.c_str(), picture, &why)) << name;
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), type) << name;
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"fifo.png", "folder.png", "link.png"}));
}

TEST_F(PngTarget, AFailedWriteKeepsTheOldPictureAndLeavesNoTemporary) {
  const std::string path = dir + "/shot.png";
  ASSERT_TRUE(write_png(path.c_str(), picture));
  chmod(path.c_str(), 0640);
  const auto before = std::filesystem::file_size(path);
  // A disk that fills up: the file-size limit makes every write past 64 bytes fail (EFBIG).
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
  // EFBIG, an error write_png can report.
  auto oldhandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit goes down; the hard one stays, so the process may raise it again
  // afterwards.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  put_pixel(1, 1, 9);
  std::string why;
  const bool written = write_png(path.c_str(), capture(), &why);
  // Limit and handler are restored before the checks, because both apply to the whole process and
  // a failed ASSERT would return early.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldhandler);
  EXPECT_FALSE(written);
  EXPECT_FALSE(why.empty());
  ScreenPicture old;
  ASSERT_TRUE(read_png(path.c_str(), old));
  EXPECT_EQ(old.rgb, picture.rgb) << "the old picture, whole";
  EXPECT_EQ(std::filesystem::file_size(path), before);
  EXPECT_EQ(entries(), std::vector<std::string>{"shot.png"});

  ASSERT_TRUE(write_png(path.c_str(), capture()));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced picture keeps its permissions";
  EXPECT_EQ(entries(), std::vector<std::string>{"shot.png"});
}

TEST_F(PngTarget, ANameOfTheLongestLengthIsWrittenToo) {
  // The name fills NAME_MAX exactly. A temporary named by adding a dot in front and a suffix
  // behind would be too long for the file system, so write_png cannot simply extend the target's
  // name.
  const std::string name = std::string(NAME_MAX - 4, 'p') + ".png";
  std::string why;
  EXPECT_TRUE(write_png((dir + "/" + name).c_str(), picture, &why)) << why;
  EXPECT_EQ(entries(), std::vector<std::string>{name});
}

TEST_F(PngTarget, ALinkIsFollowedToTheFileItLeadsToAndStays) {
  std::filesystem::create_directory(dir + "/shots");
  const std::string target = dir + "/shots/real.png", link = dir + "/link.png";
  ASSERT_TRUE(write_png(target.c_str(), picture));
  // A relative link is resolved from the directory it lies in, not from the current one.
  std::filesystem::create_symlink("shots/real.png", link);
  put_pixel(1, 1, 9);
  const ScreenPicture changed = capture();
  ASSERT_TRUE(write_png(link.c_str(), changed));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  ScreenPicture read;
  ASSERT_TRUE(read_png(target.c_str(), read));
  EXPECT_EQ(read.rgb, changed.rgb);
  EXPECT_EQ(entries(), (std::vector<std::string>{"link.png", "shots"}));

  std::filesystem::create_symlink("nowhere.png", dir + "/dangling.png");
  std::string why;
  EXPECT_FALSE(write_png((dir + "/dangling.png").c_str(), picture, &why));
  EXPECT_NE(why.find("leads nowhere"), std::string::npos) << why;
  EXPECT_FALSE(std::filesystem::exists(dir + "/nowhere.png"));
}

}  // namespace

namespace {

// Writes video memory through the CPU path, and brings `kept` up to date from only the rows
// whose bytes changed; it must then equal a whole capture, and the rows read again must be
// those rows, no more.
struct RowCase {
  VideoCard card;
  std::vector<std::pair<uint16_t, uint8_t>> writes;  // offset, byte
  int firstrow, lastrow;                             // the rows that show them
};

TEST_F(PictureTest, OnlyTheRowsWhoseMemoryChangedAreReadAgain) {
  const RowCase cases[] = {
      {VideoCard::vga, {{100 * 80 + 3, 0xff}}, 100, 100},
      {VideoCard::vga, {{10 * 80, 0x81}, {11 * 80 + 79, 0x18}}, 10, 11},
      // Hercules 640 x 400: row y starts at (y % 4) * 2000h + (y / 4) * 80.
      {VideoCard::hercules, {{2 * 0x2000 + 50 * 80 + 7, 0xf0}}, 202, 202},
  };
  for (const RowCase& c : cases) {
    video_reset(c.card);
    if (c.card == VideoCard::hercules) {
      const uint8_t crtc[12] = {0x31, 0x28, 0x29, 0x08, 0x68, 0x02,
                                0x64, 0x65, 0x02, 0x03, 0x00, 0x00};
      for (uint8_t i = 0; i < 12; ++i) {
        outp(0x3b4, i);
        outp(0x3b5, crtc[i]);
      }
      outp(0x3b8, 0x0a);
    } else {
      Regs r;
      r.ax = 0x0012;
      intcall(0x10, r);
    }
    ScreenPicture kept;
    std::vector<uint8_t> rows;
    ScreenMemory memory;
    // Discards what the mode set left pending, so that the check after the writes speaks of those
    // writes alone.
    take_video_reshaped();
    // Reads every row and fills memory, which the second call compares against to find the changed
    // rows.
    capture_screen_rows(kept, memory, true, &rows);
    for (const auto& [off, value] : c.writes)
      pokeb(c.card == VideoCard::vga ? 0xa000 : 0xb000, off, value);
    ASSERT_FALSE(take_video_reshaped()) << "only memory was written";
    capture_screen_rows(kept, memory, false, &rows);
    const ScreenPicture whole = capture();
    EXPECT_EQ(kept.rgb, whole.rgb) << c.firstrow;
    int read = 0;
    for (int y = 0; y < whole.height; ++y) {
      // Entries are 0 or 1, so the sum counts the rows read. With the expected rows checked one by
      // one, an equal count rules out any other.
      read += rows[static_cast<std::size_t>(y)];
      if (y >= c.firstrow && y <= c.lastrow) {
        EXPECT_TRUE(rows[static_cast<std::size_t>(y)]) << y;
      }
    }
    EXPECT_EQ(read, c.lastrow - c.firstrow + 1) << "only the rows whose bytes changed";
    // A palette change is the whole picture's.
    if (c.card != VideoCard::vga) continue;
    // Turns DAC register 0 white without touching video memory. Comparing rows would miss this, so
    // it has to be reported as a reshape, telling the caller to read the whole picture.
    outp(0x3c8, 0);
    for (int i = 0; i < 3; ++i) outp(0x3c9, 63);
    EXPECT_TRUE(take_video_reshaped());
  }
}

}  // namespace
