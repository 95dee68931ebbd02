#pragma once
// The page's front end (emscripten): the picture goes to the page's canvas, and keys, typed
// text and the input method's composition come from the page's hidden text field. A wait for
// a key gives the browser back its thread (Asyncify) until the page has an event or the
// wait's time is up, so a program that sits in a menu costs nothing; the picture is handed
// over only when it changed.
//
// The page's side (web/page.js) provides Module.qmweb with:
//   present(rgba, width, height)    the picture, R, G, B, A bytes (a view into the memory)
//   next()                          the oldest event, or null: {kind, text}, where kind is
//                                   "key" (a key name of the key script, or "Ctrl-Break"),
//                                   "text" (committed text, UTF-8) or "compose" (what the
//                                   input method composes now, "" none)
//   wait(ms, held)                  a promise kept at the next event, or after ms (-1: none);
//                                   with `held` true only after ms (the keyboard is full)
//   settled()                       every event is taken and the program waits again
//   textinput(on, x, y, w, h)       a field waits for text, its cursor cell in picture pixels
#include "pc/frontend/settings.h"

// Installs the front end as host(). The video card must already be reset.
void startwebfrontend(const FrontendSettings& settings);
