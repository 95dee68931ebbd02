#pragma once
// Starting the front end of the modelled PC: the window or the headless one, whichever the
// settings name. The video card must already be reset (video_reset) to the settings' card.
#include <string>

#include "pc/frontend/settings.h"

// Status of a program that could not start its front end (no display, unreadable script).
constexpr int kFrontendFailureStatus = 1;

// Installs the front end as host() and registers, for the end of the program, the final
// snapshot (settings.snapshot) and the closing of the window. False with a message when the
// front end cannot start.
bool startfrontend(const FrontendSettings& settings, std::string* error);

// What closing the window does. The handler runs where the program waits (inside the front
// end's pump) and may itself wait for keys; when it returns, the program goes on. Until one is
// set, closing ends the program with status 0.
void setclosehandler(void (*handler)());
void runclosehandler();

// Frames the window has presented, 0 headless (for measurements).
unsigned long framespresented();
