// Driver registration, refused images and the detection of each card.
#include "pc/bgi/graphics.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/bgi/driverimage.h"
#include "pc/bios/video.h"
#include "pc/hw/hercules.h"
#include "pc/hw/vga.h"

namespace {

// Runs the two built-in images, and damaged copies of one, through registration, then lets
// initgraph detect each card. The registrations and the last result outlive a test, so the fixture
// clears them first. A card is chosen with video_reset before initgraph, and the outcome is read
// back from the modelled display.
class GraphicsDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { bgi_reset(); }
};

template <std::size_t N>
std::vector<uint8_t> copyof(const std::array<uint8_t, N>& image) {
  return {image.begin(), image.end()};
}

TEST_F(GraphicsDriverTest, RegistersBothImagesUnderTheirDriverNumbers) {
  EXPECT_EQ(registerfarbgidriver(hercdriver.data()), DRIVER_HERC);
  EXPECT_EQ(registerfarbgidriver(egavgadriver.data()), DRIVER_EGAVGA);
  EXPECT_EQ(graphresult(), GRAPH_OK);
}

TEST_F(GraphicsDriverTest, RefusesImagesThatAreNotOurs) {
  // Each case overwrites one byte. The offsets follow the header as wellformed reads it: magic
  // from 0, version at 6, adapter at 7, length at 16 and 17, mode count at 18.
  struct Case {
    const char* what;
    std::size_t offset;
    uint8_t value;
  };
  const Case cases[] = {
      {"magic", 0, 'X'},
      {"version", 6, 2},
      {"adapter", 7, 5},
      {"length beyond the largest image", 17, 0x10},
      {"length shorter than its modes", 16, 20},
      {"no modes", 18, 0},
      {"a flipped byte in the CRTC table", 30, 0x36},
      {"checksum", 37, 0},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the damage to a single byte.
    std::vector<uint8_t> image = copyof(hercdriver);
    image[c.offset] = c.value;
    EXPECT_LT(registerfarbgidriver(image.data()), 0) << c.what;
    EXPECT_EQ(graphresult(), GRAPH_INVALIDDRIVER) << c.what;
  }
  EXPECT_LT(registerfarbgidriver(nullptr), 0);
  EXPECT_STRNE(grapherrormsg(GRAPH_INVALIDDRIVER), grapherrormsg(GRAPH_OK));
}

TEST_F(GraphicsDriverTest, DetectionReportsTheModelledCardAndSwitchesToGraphics) {
  struct Case {
    VideoCard card;
    int16_t driver, mode;
    int width, height;
  };
  const Case cases[] = {
      {VideoCard::vga, DRIVER_EGAVGA, 2, 640, 480},
      {VideoCard::hercules, DRIVER_HERC, 0, 720, 348},
  };
  for (const Case& c : cases) {
    bgi_reset();
    video_reset(c.card);
    // Both drivers are registered, so the choice can only follow from the card.
    registerfarbgidriver(hercdriver.data());
    registerfarbgidriver(egavgadriver.data());
    // Starting from -1 shows that initgraph itself wrote mode 0 for the Hercules card.
    int16_t driver = DETECT, mode = -1;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), GRAPH_OK);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
    if (c.card == VideoCard::vga) {
      EXPECT_TRUE(vga.display.graphics);
      EXPECT_EQ(vga.display.width, c.width);
      EXPECT_EQ(vga.display.height, c.height);
    } else {
      const HerculesDisplay d = hercules_display();
      EXPECT_TRUE(d.graphics && d.enabled);
      EXPECT_EQ(d.width, c.width);
      EXPECT_EQ(d.height, c.height);
    }
  }
}

TEST_F(GraphicsDriverTest, AnUnregisteredDriverLeavesTheCardInTextMode) {
  video_reset(VideoCard::hercules);
  // Detection settles on DRIVER_HERC, finds no image for it and returns before any port is
  // written.
  registerfarbgidriver(egavgadriver.data());
  int16_t driver = DETECT, mode = -1;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), GRAPH_DRIVERNOTFOUND);
  EXPECT_FALSE(hercules_display().graphics);
}

}  // namespace
