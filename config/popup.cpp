// Pop-up windows drawn over a saved part of the screen and closed by putting it back.
#include "config/popup.h"

#include <cstdio>
#include <cstdlib>

#include "config/program.h"
#include "hangul/display.h"
#include "hangul/frames.h"
#include "hangul/text.h"

// openwindow takes the window record and then the saved image through this pointer, so failing the
// first or the second call exercises each of its error paths.
void* (*popupallocator)(std::size_t bytes) = std::malloc;

namespace {

constexpr int16_t shadowcolour = 0, framecolour = 15;

}  // namespace

PopupWindow* openwindow(int8_t left, int8_t top, int8_t right, int8_t bottom, uint8_t colour) {
  auto* w = static_cast<PopupWindow*>(popupallocator(sizeof(PopupWindow)));
  if (!w) outofmemory();
  w->saved = 1;
  w->left = left;
  w->top = top;
  w->right = static_cast<int8_t>(right + 1);
  w->bottom = static_cast<int8_t>(bottom + 1);
  const uint32_t bytes = hanimagesize(w->left, w->top, w->right, w->bottom);
  w->image = static_cast<uint8_t*>(popupallocator(bytes));
  if (!w->image) {
    // outofmemory() does not return, so the record has to be released before the call.
    std::free(w);
    outofmemory();
  }
  // The screen is captured before any drawing; a later capture would hold parts of the window, and
  // closing would paint them back.
  hangetimage(w->left, w->top, w->right, w->bottom, w->image);
  hanbar(left, top, right, bottom, colour);
  // The shadow uses the widened rectangle and the frame the window's own. For a window ending at
  // column 40 and row 10 they end at column 41 and row 11.
  hanbox(w->left, w->top, w->right, w->bottom, shadowstyle, shadowcolour);
  hanbox(left, top, right, bottom, 0, framecolour);
  return w;
}

void closewindow(PopupWindow* window) {
  if (window->saved)
    hanputimage(window->left, window->top, window->right, window->bottom, window->image);
  // The image goes first because its pointer lives in the record. The caller's window pointer is
  // dead after this.
  std::free(window->image);
  std::free(window);
}

void windowtext(PopupWindow* window, int8_t dx, int8_t dy, const char* text, int16_t foreground,
                int16_t background) {
  hanprintxy(static_cast<int16_t>(window->left + dx), static_cast<int16_t>(window->top + dy), text,
             foreground, background);
}

void windowchar(PopupWindow* window, int8_t dx, int8_t dy, char character, int16_t foreground,
                int16_t background) {
  char text[2];
  // The buffer holds the character and its terminator; a character of 0 gives an empty text.
  std::snprintf(text, sizeof text, "%1c", character);
  windowtext(window, dx, dy, text, foreground, background);
}
