#pragma once
// Pop-up windows: a filled, framed rectangle with a drop shadow, drawn over the screen after
// the screen under it (window and shadow) has been saved, and removed by putting the saved
// image back. Windows are closed in the reverse order of opening.
#include <cstddef>
#include <cstdint>

struct PopupWindow {
  int8_t left;     // the window's left column
  int8_t top;      // its top row
  int8_t right;    // right column of the saved rectangle: the window's + 1, the shadow column
  int8_t bottom;   // bottom row of the saved rectangle: the window's + 1, the shadow row
  uint8_t* image;  // the screen under the saved rectangle
  uint8_t saved;   // 1 when image must be put back on close
};

// The heap behind the windows (std::free releases what it gives); a test may make it fail.
extern void* (*popupallocator)(std::size_t bytes);

// right and bottom are the window's own last column and row. Fills the window in colour,
// shades its shadow in colour 0 and frames it in colour 15. When memory runs out the program
// ends through outofmemory().
PopupWindow* openwindow(int8_t left, int8_t top, int8_t right, int8_t bottom, uint8_t colour);
// Puts the screen back and frees the window.
void closewindow(PopupWindow* window);

// hanprintxy at (left + dx, top + dy); offsets 1 .. width - 2 stay inside the frame.
void windowtext(PopupWindow* window, int8_t dx, int8_t dy, const char* text, int16_t foreground,
                int16_t background);
void windowchar(PopupWindow* window, int8_t dx, int8_t dy, char character, int16_t foreground,
                int16_t background);
