#pragma once
// The dialog that edits the directory of the BASIC environment's help file.
#include <cstdint>

// Fill colour of the dialog and background of its edit field: 3, or 0 on Hercules.
extern int16_t helpdialogcolor;

// Handler of main-menu item "H": edits configdata.helpdir in a pop-up. An empty directory starts as
// the current one (or stays empty when that does not fit the field). Esc keeps the previous text.
void edithelpdir();
