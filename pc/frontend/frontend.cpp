#include "pc/frontend/frontend.h"

#include <cstdio>
#include <memory>

#include "pc/dos/exit.h"
#include "pc/frontend/headless.h"
#include "pc/frontend/keyscript.h"
#include "pc/frontend/screen.h"
#include "pc/frontend/window.h"

namespace {

struct Running {
  ScreenKeeper screen;
  std::unique_ptr<HostEvents> events;
  WindowFrontend* window = nullptr;
  std::string snapshot;
};
Running* running = nullptr;

void (*closehandler)() = nullptr;

void finish() {
  if (!running) return;
  if (!running->snapshot.empty() && !write_png(running->snapshot.c_str(), running->screen.final()))
    std::fprintf(stderr, "qmcfg: cannot write the snapshot %s\n", running->snapshot.c_str());
  const bool window = running->window != nullptr;
  set_host(nullptr);
  delete running;
  running = nullptr;
  if (window) closewindowfrontend();
}

bool readscript(const std::string& path, std::vector<ScriptItem>* items, std::string* error) {
  if (path.empty()) return true;
  // A stream would take a read error (a directory opens, then every read fails) for the end
  // of an empty script; stdio tells the two apart.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::string text;
  bool readable = f != nullptr;
  if (f) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    readable = !std::ferror(f);
    std::fclose(f);
  }
  if (!readable) {
    *error = "cannot read the key script " + path;
    return false;
  }
  if (parsekeyscript(text, items, error)) return true;
  *error = path + ", " + *error;
  return false;
}

}  // namespace

bool startfrontend(const FrontendSettings& settings, std::string* error) {
  auto r = std::make_unique<Running>();
  r->snapshot = settings.snapshot;
  if (settings.kind == FrontendKind::headless) {
    std::vector<ScriptItem> items;
    if (!readscript(settings.keys, &items, error)) return false;
    r->events = std::make_unique<HeadlessFrontend>(std::move(items), &r->screen);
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
  if (closehandler) closehandler();
  dos_exit(0);
}

unsigned long framespresented() {
  return running && running->window ? running->window->presented() : 0;
}
