// Starting the front end that the settings name, and reading its key script.
#include "pc/frontend/frontend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "i18n/format.h"
#include "i18n/i18n.h"
#include "i18n/printable.h"
#include "pc/dos/exit.h"
#include "pc/frontend/headless.h"
#include "pc/frontend/keyscript.h"
#include "pc/frontend/screen.h"
#include "pc/frontend/window.h"

namespace {

// Members are destroyed in reverse order, so `events`, which was given a pointer to `screen`, goes
// before it. `window` owns nothing: it points at the object `events` holds, and stays null for a
// headless run.
struct Running {
  ScreenKeeper screen;
  std::unique_ptr<HostEvents> events;
  WindowFrontend* window = nullptr;
  std::string snapshot;
};
Running* running = nullptr;

void (*closehandler)() = nullptr;

// Registered with dos_atexit by startfrontend. The null check makes a second call do nothing.
void finish() {
  if (!running) return;
  if (!running->snapshot.empty()) writesnapshot(running->snapshot, running->screen.final());
  // Noted now because `running` is gone by the time closewindowfrontend has to be called.
  const bool window = running->window != nullptr;
  // The host pointer is the raw one from `events`, so it must be cleared before the delete frees
  // that object.
  set_host(nullptr);
  delete running;
  running = nullptr;
  if (window) closewindowfrontend();
}

// A regular file, or a FIFO that another program writes the script into: it is read to its end
// before the run starts. Anything else (a device, a directory) could block or never end.
int openscript(const std::string& path, std::string* why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    *why = std::strerror(errno);
    return -1;
  }
  const bool fifo = S_ISFIFO(st.st_mode);
  // Opening a FIFO waits for its writer; anything else must not block.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (fifo ? 0 : O_NONBLOCK));
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  // The path may have come to name something else since stat, so the type is taken again from the
  // descriptor itself. Devices and directories that did open are turned away here.
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
    close(fd);
    *why = _("it is neither a regular file nor a FIFO");
    return -1;
  }
  return fd;
}

bool readscript(const std::string& path, std::vector<ScriptItem>* items, std::string* error) {
  std::string why;
  const int fd = openscript(path, &why);
  if (fd < 0) {
    *error =
        i18n::format(_("cannot read the key script %s: %s"), printable(path).c_str(), why.c_str());
    return false;
  }
  ScriptBytes bytes;
  char buf[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came; nothing is lost by repeating it.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = i18n::format(_("cannot read the key script %s: %s"), printable(path).c_str(),
                            std::strerror(errno));
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!bytes.add(std::string_view(buf, static_cast<std::size_t>(n)), error)) {
      *error = printable(path) + ", " + *error;
      ok = false;
      break;
    }
  }
  close(fd);
  if (!ok) return false;
  if (parsekeyscript(bytes.text(), items, error)) return true;
  *error = printable(path) + ", " + *error;
  return false;
}

}  // namespace

// A failed start returns before `running`, the host or the exit handler is set, and `r` frees
// whatever was built.
bool startfrontend(const FrontendSettings& settings, std::string* error) {
  auto r = std::make_unique<Running>();
  r->snapshot = settings.snapshot;
  if (settings.kind == FrontendKind::headless) {
    std::vector<ScriptItem> items;
    const bool scripted = !settings.keys.empty();
    if (scripted && !readscript(settings.keys, &items, error)) return false;
    // An empty script file still counts as scripted and ends as `exhausted`; only an empty
    // `settings.keys` gives `success`.
    r->events = std::make_unique<HeadlessFrontend>(
        std::move(items), &r->screen, scripted ? ScriptEnd::exhausted : ScriptEnd::success);
  } else {
    auto w = WindowFrontend::open(settings, &r->screen, error);
    if (!w) return false;
    r->window = w.get();
    r->events = std::move(w);
  }
  running = r.release();
  set_host(running->events.get());
  dos_atexit(finish);
  return true;
}

void setclosehandler(void (*handler)()) {
  closehandler = handler;
}

void runclosehandler() {
  // This relies on dos_exit not returning, as the null handler would be called next.
  if (!closehandler) dos_exit(0);
  closehandler();
}

// 0 for a headless run, and also before the start and after finish.
unsigned long framespresented() {
  return running && running->window ? running->window->presented() : 0;
}
