#pragma once
// The colour model and the help directory of the BASIC environment, and qm.cfg, the 142-byte file
// that carries them to it.
//
// A colour byte is background * 16 + foreground, each 0..15 of the standard PC palette.
#include <cstddef>
#include <cstdint>

constexpr int helpdirbytes = 80;
constexpr int colorgroupcount = 8;
constexpr int colorentrycount = 36;
constexpr int configheaderbytes = 26;
constexpr int configfilebytes = configheaderbytes + helpdirbytes + colorentrycount;  // 142

// The colour groups, one per element of the environment's screen, in file order.
enum ColorGroup : int16_t {
  GROUP_MAINMENU,
  GROUP_WINDOW,
  GROUP_ERRORBOX,
  GROUP_CONFIRMBOX,
  GROUP_HELPWINDOW,
  GROUP_TITLE,
  GROUP_GRAPHICS,
  GROUP_MISC,
};

// In file order; the struct has no padding, so it is the file's bytes after the header.
struct ConfigData {
  char helpdir[helpdirbytes];  // NUL-terminated, at most 79 characters
  uint8_t mainmenu[5];
  uint8_t window[4];
  uint8_t errorbox[4];
  uint8_t confirmbox[3];
  uint8_t helpwindow[4];
  uint8_t title[3];
  uint8_t graphics[4];
  uint8_t misc[9];
};
static_assert(sizeof(ConfigData) == helpdirbytes + colorentrycount);

// Zero until readconfig runs.
extern ConfigData configdata;

// The 36 colour bytes in file order, as one array.
uint8_t* colorbytes();

// Number of elements of each group and the first byte of each group in configdata.
inline constexpr int16_t colorgroupsize[colorgroupcount] = {5, 4, 4, 3, 4, 3, 4, 9};
uint8_t* colorgroup(int16_t group);

// Names of the colours 0..15, Johab, exactly 11 bytes each.
extern const char* const colornames[16];
constexpr int colornamebytes = 11;

// "QM CONFIGURATION FILE.\r\n\x1a" and its NUL: the first 26 bytes of qm.cfg.
extern const char configheader[configheaderbytes];

// The file's name in the current directory.
extern const char* const configfilename;

// Fills configdata from qm.cfg; a missing or foreign file gives the defaults of the adapter.
// What it read is kept for configchanged.
void readconfig();
// The settings in memory differ from what readconfig read, as a save would write them (false
// before readconfig has run).
bool configchanged();
// Sets all 36 colour bytes to the defaults of the adapter (EGA/VGA or Hercules column), then
// rewrites the colour labels. The help directory is left alone.
void setdefaultcolors();
// Writes qm.cfg: first a temporary beside it under a unique name (DOS function 5Ah: eight hex
// digits and ".$$$"), renamed over the old file only once all 142 bytes are written and flushed;
// the new file keeps the old one's host permissions. An empty help directory becomes the current
// directory, a trailing backslash is added and the bytes after the NUL become zeros (all also in
// memory). False when the file could not be written (a qm.cfg that is no regular file is never
// replaced); the old qm.cfg is then untouched.
bool writeconfig();
// Removes the temporary of a save that has not finished (the program ends from the disk-error
// dialog); nothing when there is none. Start-up makes it a clean-up of every exit.
void removesavetemporary();
