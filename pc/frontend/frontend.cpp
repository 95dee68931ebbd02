#include "pc/frontend/frontend.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the key script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (parsekeyscript(text.str(), items, error)) return true;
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
