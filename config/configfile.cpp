// qm.cfg read and written, the built-in colours of each card, and the help directory completed
// for the save.
#include "config/configfile.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "config/colorscreens.h"
#include "hangul/display.h"
#include "johab/fields.h"
#include "johab/literal.h"
#include "pc/dos/files.h"
#include "pc/dos/path.h"

ConfigData configdata;

uint8_t* colorbytes() {
  return reinterpret_cast<uint8_t*>(&configdata) + helpdirbytes;
}

uint8_t* colorgroup(int16_t group) {
  uint8_t* const groups[colorgroupcount] = {
      configdata.mainmenu,   configdata.window, configdata.errorbox, configdata.confirmbox,
      configdata.helpwindow, configdata.title,  configdata.graphics, configdata.misc,
  };
  return groups[group];
}

constexpr const char* colornames[16] = {
    "검  정   색"_johab,  // black
    "파  란   색"_johab,  // blue
    "초  록   색"_johab,  // green
    "하  늘   색"_johab,  // sky blue
    "빨  간   색"_johab,  // red
    "주  황   색"_johab,  // orange
    "갈       색"_johab,  // brown
    "회       색"_johab,  // grey
    "진한   회색"_johab,  // dark grey
    "밝은 파란색"_johab,  // light blue
    "연  두   색"_johab,  // light green
    "밝은 하늘색"_johab,  // light sky blue
    "밝은 빨간색"_johab,  // light red
    "밝은 주황색"_johab,  // light orange
    "노  란   색"_johab,  // yellow
    "흰       색"_johab,  // white
};

namespace {
constexpr bool namesfit() {
  for (const char* name : colornames)
    if (std::char_traits<char>::length(name) != colornamebytes) return false;
  return true;
}
static_assert(namesfit());
}  // namespace

const char configheader[configheaderbytes] = "QM CONFIGURATION FILE.\r\n\x1a";

const char* const configfilename = "qm.cfg";

namespace {

// The 36 defaults in file order: EGA/VGA, then Hercules.
constexpr uint8_t egavgadefaults[colorentrycount] = {
    0xf0, 0xf4, 0xf0, 0x2f, 0x0f,                          // main menu
    0x0f, 0x70, 0x7e, 0x74,                                // window
    0x47, 0x4a, 0x4f, 0x4f,                                // error box
    0xf0, 0xf2, 0xf1,                                      // confirmation box
    0xb0, 0xb5, 0x31, 0xb1,                                // help window
    0xf0, 0xf9, 0xf5,                                      // title
    0xf1, 0xf3, 0xf5, 0x2f,                                // graphic characters
    0x6f, 0x17, 0x70, 0x1e, 0x1f, 0x8e, 0x3e, 0x31, 0xf5,  // miscellany
};
constexpr uint8_t herculesdefaults[colorentrycount] = {
    0xf0, 0xf0, 0xf0, 0x0f, 0xf0,                          // main menu
    0x00, 0xf0, 0xf0, 0x00,                                // window
    0x00, 0xf0, 0xf0, 0xf0,                                // error box
    0x0f, 0x0f, 0x0f,                                      // confirmation box
    0x0f, 0x0f, 0x0f, 0xf0,                                // help window
    0x0f, 0x0f, 0xf0,                                      // title
    0x0f, 0x0f, 0x0f, 0xf0,                                // graphic characters
    0x0f, 0x0f, 0xf0, 0xf0, 0x0f, 0xf0, 0xf0, 0xf0, 0xf0,  // miscellany
};

static_assert(offsetof(ConfigData, mainmenu) == helpdirbytes);

// Reads up to count bytes into dest; false at the end of the file or on an error. A field cut short
// by the end of the file keeps the bytes that were there.
bool readfield(int handle, void* dest, uint16_t count) {
  return dos_read(handle, dest, count) == count;
}

bool writefield(int handle, const void* src, uint16_t count) {
  return dos_write(handle, src, count) == count;
}

// Where the text's last character begins: a Korean character's second byte may be 5Ch, or the
// last byte may be a lead byte whose second byte never came, so the text is walked from its start.
size_t lastcharacter(std::string_view text) {
  size_t last = 0;
  for (size_t i = 0; i < text.size(); i += johab::charwidth(text, i)) last = i;
  return last;
}

// The length of the text without an incomplete last character: the editor works a byte at a
// time, so a field can end in the lead byte of a Korean character whose second byte was never
// typed (or was deleted). A backslash added after it would be read as that second byte.
size_t wholecharacters(std::string_view text) {
  const bool incomplete =
      !text.empty() && lastcharacter(text) == text.size() - 1 && johab::isleadbyte(text.back());
  return text.size() - incomplete;
}

// Only a backslash of its own ends the path, not the second byte of a Korean character.
bool endsinbackslash(std::string_view text) {
  return !text.empty() && text[lastcharacter(text)] == '\\';
}

// Whole characters only, the current directory for an empty field, then the trailing
// backslash. A current directory longer than the field leaves it empty rather than cut into a
// path that names something else, and a 79-character path has no room for the backslash and
// stays as it is. The bytes after the NUL become zeros, so that no earlier, longer path shows
// through.
void completehelpdir(char* dir) {
  dir[wholecharacters({dir, strnlen(dir, helpdirbytes - 1)})] = '\0';
  if (dir[0] == '\0') dos_getcwd(dir, helpdirbytes);
  size_t n = strnlen(dir, helpdirbytes - 1);
  if (n != 0 && !endsinbackslash({dir, n}) && n + 1 < helpdirbytes) dir[n++] = '\\';
  std::memset(dir + n, 0, helpdirbytes - n);
}

// The field takes no control byte (below 32, or DEL), whether typed or read: a Tab or line feed
// that an older save left there would be drawn outside the help window and saved again.
void dropcontrolbytes(char* dir) {
  size_t kept = 0;
  for (size_t i = 0; i < helpdirbytes && dir[i] != '\0'; ++i)
    if (static_cast<unsigned char>(dir[i]) >= 32 && dir[i] != 0x7f) dir[kept++] = dir[i];
  std::memset(dir + kept, 0, helpdirbytes - kept);
}

// The save's temporary while it exists, as a host path (empty when there is none). Every way
// out of the program removes it: DOS ending the program from the disk-error dialog, a key
// script that runs out or a display lost while that dialog waits, a signal that ends the run.
char pendingtemporary[PATH_MAX];

// Signals that end the process while the temporary exists and nobody else handles them.
constexpr int endingsignals[] = {SIGHUP, SIGINT, SIGTERM};
struct sigaction savedactions[std::size(endingsignals)];

void removeonsignal(int signal) {
  if (pendingtemporary[0] != '\0') unlink(pendingtemporary);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void holdtemporary(const char* dospath) {
  std::string host;
  if (dos_resolve(dospath, &host) != 0 || host.size() >= sizeof pendingtemporary) return;
  std::memcpy(pendingtemporary, host.c_str(), host.size() + 1);
  struct sigaction remove = {};
  remove.sa_handler = removeonsignal;
  sigemptyset(&remove.sa_mask);
  for (size_t i = 0; i < std::size(endingsignals); ++i) {
    sigaction(endingsignals[i], nullptr, &savedactions[i]);
    if (savedactions[i].sa_handler == SIG_DFL) sigaction(endingsignals[i], &remove, nullptr);
  }
}

// The temporary is gone (renamed over qm.cfg, or removed): nothing is left to remove.
void releasetemporary() {
  if (pendingtemporary[0] == '\0') return;
  pendingtemporary[0] = '\0';
  for (size_t i = 0; i < std::size(endingsignals); ++i)
    if (savedactions[i].sa_handler == SIG_DFL)
      sigaction(endingsignals[i], &savedactions[i], nullptr);
}

bool writeall(int handle) {
  return writefield(handle, configheader, configheaderbytes) &&
         writefield(handle, &configdata, sizeof configdata) && dos_commit(handle) >= 0;
}

}  // namespace

void setdefaultcolors() {
  const bool hercules = hanadapter == ADAPTER_HERCULES;
  std::memcpy(colorbytes(), hercules ? herculesdefaults : egavgadefaults, colorentrycount);
  if (!hercules) {
    configdata.misc[6] = (configdata.helpwindow[2] & 0xf0) | 14;
    configdata.misc[8] = (configdata.confirmbox[0] & 0xf0) | 5;
  }
  refreshlabels();
}

namespace {

// The settings as read at start-up, to tell whether leaving without saving loses anything.
ConfigData startingconfig;
bool startingknown = false;

void loadconfig() {
  const int handle = dos_open(configfilename, kOpenRead);
  if (handle < 0) {
    setdefaultcolors();
    return;
  }
  // A device named qm.cfg (a FIFO or a folder does not even open) is no settings file.
  if (dos_device_info(handle) & kDevInfoDevice) {
    dos_close(handle);
    setdefaultcolors();
    return;
  }
  char header[configheaderbytes];
  if (!readfield(handle, header, configheaderbytes) ||
      std::memcmp(header, configheader, configheaderbytes) != 0) {
    dos_close(handle);
    setdefaultcolors();
    return;
  }
  if (readfield(handle, configdata.helpdir, helpdirbytes)) {
    for (int16_t g = 0; g < colorgroupcount; ++g)
      if (!readfield(handle, colorgroup(g), colorgroupsize[g])) break;
  }
  configdata.helpdir[helpdirbytes - 1] = '\0';
  dropcontrolbytes(configdata.helpdir);
  dos_close(handle);
}

}  // namespace

void readconfig() {
  loadconfig();
  startingconfig = configdata;
  startingknown = true;
}

bool configchanged() {
  if (!startingknown) return false;
  // Compared as a save would write them: an empty help directory and the current directory
  // it becomes are the same setting, and so are a path with and without its backslash.
  ConfigData now = configdata, then = startingconfig;
  completehelpdir(now.helpdir);
  completehelpdir(then.helpdir);
  return std::memcmp(&now, &then, sizeof now) != 0;
}

bool writeconfig() {
  // A name of its own for each save, as DOS's unique-file service gives one: a file the user
  // keeps there, or another copy of the program saving at the same time, is never in the way.
  char temp[3 + kDosUniqueNameBytes] = ".\\";
  removesavetemporary();  // of a save that an exit hook cut short without ending the process
  const int handle = dos_create_unique(temp, 0);
  if (handle < 0) return false;
  holdtemporary(temp);
  completehelpdir(configdata.helpdir);
  const bool written = writeall(handle);
  const bool closed = dos_close(handle) >= 0;
  if (written && closed && dos_replace(temp, configfilename) >= 0) {
    releasetemporary();
    return true;
  }
  dos_unlink(temp);
  removesavetemporary();
  return false;
}

void removesavetemporary() {
  if (pendingtemporary[0] != '\0') unlink(pendingtemporary);
  releasetemporary();
}
