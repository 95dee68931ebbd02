#pragma once
// The graphics-driver layer of the modelled PC: drivers are registered from images held in
// memory (driverimage.h), initgraph detects the installed card, picks the best mode of its
// driver and switches the card to graphics. Nothing here draws; the display library does.
#include <cstdint>

// Driver numbers. DETECT asks initgraph to find the card itself.
enum : int16_t { DETECT = 0, DRIVER_HERC = 7, DRIVER_EGAVGA = 9 };

// Results: 0 success, negative failures.
enum : int16_t {
  GRAPH_OK = 0,
  GRAPH_NOTINITIALISED = -1,
  GRAPH_NOTDETECTED = -2,
  GRAPH_DRIVERNOTFOUND = -3,
  GRAPH_INVALIDDRIVER = -4,
  GRAPH_INVALIDMODE = -10,
};

// Checks a driver image and registers it. Returns its driver number, or a negative result
// for an image that is not one of ours (wrong magic, version, length or checksum).
int16_t registerfarbgidriver(const void* image);

// `*driver` DETECT: finds the card (DRIVER_EGAVGA for a VGA, DRIVER_HERC for a Hercules card)
// and its driver's highest mode. Otherwise uses the given driver and `*mode`. On success the
// card shows that mode (a VGA through INT 10h, a Hercules card through its ports) and
// graphresult() is GRAPH_OK; `*driver` and `*mode` say what was chosen (mode 0 for the
// Hercules driver, 2 for 640x480 on EGA/VGA). The driver must have been registered: only
// images in memory are used, `path` is ignored.
void initgraph(int16_t* driver, int16_t* mode, const char* path);

// The result of the last registerfarbgidriver or initgraph.
int16_t graphresult();

// A short English text for a result.
const char* grapherrormsg(int16_t result);

// Forgets every registration (a machine reset and tests).
void bgi_reset();
