// qmcfg: reads the command line (options equal to the QMCFG_* settings, and the folder to run
// in or the qm.cfg file whose folder it is), sets up the modelled PC, starts the window or
// headless front end and runs the program, which ends through the DOS layer's exit.
#include <fcntl.h>
#include <getopt.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "config/configfile.h"
#include "config/program.h"
#include "i18n/i18n.h"
#include "i18n/printable.h"
#include "johab/transcode.h"
#include "pc/bios/video.h"
#include "pc/dos/path.h"
#include "pc/frontend/frontend.h"
#include "pc/frontend/settings.h"
#include "pc/machine.h"

namespace {

constexpr const char* usage =
    N_("Usage: qmcfg [OPTION]... [FOLDER | FILE]\n"
       "Sets the colours and the help directory of the Korean BASIC environment and writes\n"
       "qm.cfg in FOLDER, in the folder of FILE (a qm.cfg), or else in the current directory.\n"
       "The modelled PC it runs on is set up by options or by the variables beside them;\n"
       "an option beats its variable:\n"
       "  --adapter=vga|hercules      QMCFG_ADAPTER   the display card (default vga)\n"
       "  --frontend=window|headless  QMCFG_FRONTEND  a window (default; needs DISPLAY or\n"
       "                                              WAYLAND_DISPLAY) or none\n"
       "  --headless                                  the same as --frontend=headless\n"
       "  --keys=FILE                 QMCFG_KEYS      the key script of a headless run\n"
       "  --snapshot=FILE             QMCFG_SNAPSHOT  a PNG of the last screen, written when\n"
       "                                              the program ends\n"
       "  --scale=N                   QMCFG_SCALE     the window's scale, 1 to 8 (default 2\n"
       "                                              when the desktop has room)\n"
       "  --dos-root=DIR              QMCFG_DOS_ROOT  the host directory shown as C:\\\n"
       "                                              (default /)\n"
       "  --help                      this text\n"
       "  --version                   the version\n"
       "Keys: in the main menu C colours, H help directory, S save and quit, A quit without\n"
       "saving. Arrows move, Enter chooses, Esc goes back, the letter of an item chooses it.\n"
       "Exit status: 0 saved or cancelled; 1 could not start or carry on (an argument, a\n"
       "setting, the display, the key script, memory, a snapshot); 2 ended from the\n"
       "disk-error dialog; 3 the key script ran out. See qmcfg(1).\n");

// Values of the long options above 255, so that getopt_long's optopt tells them from a short
// option's letter.
enum Option : int {
  adapter = 256,
  frontend,
  headless,
  keys,
  snapshot,
  scale,
  dosroot,
  help,
  version
};

constexpr option longoptions[] = {
    {"adapter", required_argument, nullptr, adapter},
    {"frontend", required_argument, nullptr, frontend},
    {"headless", no_argument, nullptr, headless},
    {"keys", required_argument, nullptr, keys},
    {"snapshot", required_argument, nullptr, snapshot},
    {"scale", required_argument, nullptr, scale},
    {"dos-root", required_argument, nullptr, dosroot},
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {nullptr, 0, nullptr, 0},
};

struct CommandLine {
  SettingOptions settings;
  std::optional<std::string> dosroot;
  std::optional<std::string> place;  // the FOLDER or FILE argument
  bool help = false, version = false;
};

const char* optionname(int value) {
  for (const option& o : longoptions)
    if (o.val == value) return o.name;
  return "";
}

// Reads the options and the one argument; false after a message on standard error.
bool parse(int argc, char** argv, CommandLine* line) {
  opterr = 0;  // our own messages, with the argument made printable
  for (;;) {
    const int c = getopt_long(argc, argv, ":", longoptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case adapter:
        line->settings.adapter = optarg;
        break;
      case frontend:
        line->settings.frontend = optarg;
        break;
      case headless:
        line->settings.frontend = "headless";
        break;
      case keys:
        line->settings.keys = optarg;
        break;
      case snapshot:
        line->settings.snapshot = optarg;
        break;
      case scale:
        line->settings.scale = optarg;
        break;
      case dosroot:
        line->dosroot = optarg;
        break;
      case help:
        line->help = true;
        break;
      case version:
        line->version = true;
        break;
      case ':':
        std::fprintf(stderr,
                     _("qmcfg: the option --%s needs a value (--%s=...; see qmcfg --help)\n"),
                     optionname(optopt), optionname(optopt));
        return false;
      default:
        if (optopt >= adapter) {
          std::fprintf(stderr, _("qmcfg: the option --%s takes no value (see qmcfg --help)\n"),
                       optionname(optopt));
        } else {
          // An unknown or ambiguous long option is the whole argument; a short one its letter.
          const std::string name =
              optopt ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
          std::fprintf(stderr, _("qmcfg: unknown option \"%s\" (see qmcfg --help)\n"),
                       printable(name).c_str());
        }
        return false;
    }
  }
  if (optind < argc) line->place = argv[optind++];
  if (optind < argc) {
    std::fprintf(stderr,
                 _("qmcfg: unexpected argument \"%s\"; qmcfg opens one folder or qm.cfg file "
                   "(see qmcfg --help)\n"),
                 printable(argv[optind]).c_str());
    return false;
  }
  return true;
}

// --help and --version answer on standard output. An answer that could not be written (a full
// disk, a closed pipe) is a failure.
int answer(const CommandLine& line) {
  if (line.help)
    std::fputs(_(usage), stdout);
  else
    std::puts("qmcfg " QMCFG_VERSION);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kFrontendFailureStatus;
}

bool isqmcfgname(std::string_view name) {
  return name.size() == 6 && strncasecmp(name.data(), "qm.cfg", 6) == 0;
}

// A file named qm.cfg is opened only when it is one: a regular file that begins with the header.
bool isconfigfile(const std::string& file) {
  const std::string shown = printable(file);
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, _("qmcfg: \"%s\" is not a regular file\n"), shown.c_str());
    return false;
  }
  char header[configheaderbytes];
  ssize_t got = 0;
  int readerror = 0;
  if (const int fd = open(file.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK); fd < 0) {
    readerror = errno;
  } else {
    while (got < configheaderbytes) {
      const ssize_t n = read(fd, header + got, sizeof header - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readerror = errno;
      if (n <= 0) break;
      got += n;
    }
    close(fd);
  }
  if (readerror) {
    std::fprintf(stderr, _("qmcfg: cannot read \"%s\": %s\n"), shown.c_str(),
                 std::strerror(readerror));
    return false;
  }
  if (got < configheaderbytes || std::memcmp(header, configheader, configheaderbytes) != 0) {
    std::fprintf(stderr,
                 _("qmcfg: \"%s\" is not a qm.cfg file (it does not begin with \"QM "
                   "CONFIGURATION FILE.\")\n"),
                 shown.c_str());
    return false;
  }
  return true;
}

// The folder that FOLDER or FILE names; false after a message on standard error.
bool folderof(const std::string& place, std::string* folder) {
  struct stat st;
  if (stat(place.c_str(), &st) != 0) {
    std::fprintf(stderr, _("qmcfg: cannot open \"%s\": %s\n"), printable(place).c_str(),
                 std::strerror(errno));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *folder = place;
    return true;
  }
  std::string_view name = place;
  const size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (!isqmcfgname(name)) {
    std::fprintf(stderr, _("qmcfg: \"%s\" is neither a folder nor a file named qm.cfg\n"),
                 printable(place).c_str());
    return false;
  }
  if (!isconfigfile(place)) return false;
  *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : place.substr(0, slash);
  return true;
}

// A relative path given before the program moves to its folder still means what it meant where
// qmcfg was started.
void keepmeaning(std::string* path, const std::string& startdir) {
  if (!path->empty() && (*path)[0] != '/' && !startdir.empty()) *path = startdir + "/" + *path;
}

// Moves into the folder qmcfg runs in, carrying the relative paths of the settings along.
bool enter(const std::string& folder, FrontendSettings* settings) {
  char here[PATH_MAX];
  const std::string startdir = getcwd(here, sizeof here) ? here : "";
  keepmeaning(&settings->keys, startdir);
  keepmeaning(&settings->snapshot, startdir);
  if (const char* root = std::getenv("QMCFG_DOS_ROOT"); root && *root) {
    std::string r = root;
    keepmeaning(&r, startdir);
    setenv("QMCFG_DOS_ROOT", r.c_str(), 1);
  }
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, _("qmcfg: cannot enter the folder \"%s\": %s\n"),
                 printable(folder).c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// The folder as the window's title names it: the host path and, when it has one, its DOS form.
void namefolder(FrontendSettings* settings) {
  settings->folder = dos_host_cwd_path();
  char dospath[PATH_MAX];
  std::string utf8;
  if (dos_getcwd(dospath, sizeof dospath) && johab::toutf8(dospath, utf8))
    settings->dosfolder = utf8;
}

// Starts the front end. A window is opened in the desktop's character type when that is UTF-8,
// so that Xlib writes its title, which names the folder, as UTF-8 (in the C locale a title
// beyond ASCII reaches the window manager as Latin-1). The program itself then goes on in the C
// locale, whose character classes it was written for.
bool start(const FrontendSettings& settings, std::string* error) {
  if (settings.kind == FrontendKind::window && std::setlocale(LC_CTYPE, "") &&
      std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_CTYPE, "C");
  const bool started = startfrontend(settings, error);
  std::setlocale(LC_CTYPE, "C");
  return started;
}

}  // namespace

int main(int argc, char** argv) {
  i18n::setup();
  CommandLine line;
  if (!parse(argc, argv, &line)) return kFrontendFailureStatus;
  if (line.help || line.version) return answer(line);
  FrontendSettings settings;
  std::string error;
  if (!settingsfrom(line.settings, &settings, &error)) {
    std::fprintf(stderr, "qmcfg: %s\n", error.c_str());
    return kFrontendFailureStatus;
  }
  if (line.dosroot) setenv("QMCFG_DOS_ROOT", line.dosroot->c_str(), 1);
  if (line.place) {
    std::string folder;
    if (!folderof(*line.place, &folder) || !enter(folder, &settings)) return kFrontendFailureStatus;
  }
  if (!machine_reset()) {
    std::fprintf(stderr, "qmcfg: %s\n", machine_reset_error().c_str());
    return kFrontendFailureStatus;
  }
  namefolder(&settings);
  video_reset(settings.card);
  if (!start(settings, &error)) {
    std::fprintf(stderr, "qmcfg: %s\n", error.c_str());
    return kFrontendFailureStatus;
  }
  setclosehandler(closeprogram);
  runprogram();
}
