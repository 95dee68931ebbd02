// The headless front end: keys from the script, snapshots and the end of the script.
#include "pc/frontend/headless.h"

#include <algorithm>
#include <cstdio>

#include "i18n/i18n.h"
#include "i18n/printable.h"
#include "pc/bios/keyboard.h"
#include "pc/dos/exit.h"

// Plays a list of script items as the program's keyboard. Each pump refreshes the kept screen,
// returns if keys are already buffered, and otherwise lets feed() advance through items_ until one
// delivers input or lets time pass. With nothing left, pump ends the run through dos_exit. A
// failed snapshot only sets a failure status, so later items still run.
bool writesnapshot(const std::string& path, const ScreenPicture& picture) {
  std::string why;
  if (write_png(path.c_str(), picture, &why)) return true;
  std::fprintf(stderr, _("qmcfg: cannot write the snapshot %s: %s\n"), printable(path).c_str(),
               why.c_str());
  dos_set_failure_status(kSnapshotFailureStatus);
  return false;
}

HeadlessFrontend::HeadlessFrontend(std::vector<ScriptItem> items, ScreenKeeper* screen,
                                   ScriptEnd end)
    : items_(std::move(items)), screen_(screen), end_(end) {}

void HeadlessFrontend::pump(int timeout_ms) {
  screen_->refresh();
  // Feeding ahead would carry out a snap before the program had taken the key in front of it.
  if (bios_keys_waiting() > 0) return;
  if (feed(timeout_ms)) return;
  if (end_ == ScriptEnd::success) dos_exit(0);
  std::fputs(_("qmcfg: the key script (QMCFG_KEYS) has run out while the program waits for a "
               "key; ending the run\n"),
             stderr);
  dos_exit(kScriptExhaustedStatus);
}

bool HeadlessFrontend::feed(int timeout_ms) {
  Clock& clock = machine_clock();
  while (next_ < items_.size()) {
    const ScriptItem& item = items_[next_];
    switch (item.kind) {
      case ScriptItem::wait: {
        const uint64_t now = clock.now_us();
        // The deadline is fixed once and outlives the call: a 500 ms wait pumped with a 200 ms
        // timeout sleeps 200, 200 and 100 ms, and the fourth pump moves on.
        if (!waiting_) {
          waiting_ = true;
          waituntil_us_ = now + uint64_t{item.ms} * 1000;
        }
        if (now < waituntil_us_) {
          // With no deadline the whole wait passes at once; else only up to the deadline.
          const uint64_t left = waituntil_us_ - now;
          clock.sleep_us(timeout_ms == kNoDeadline
                             ? left
                             : std::min<uint64_t>(left, uint64_t(timeout_ms) * 1000));
          return true;
        }
        waiting_ = false;
        ++next_;
        break;
      }
      case ScriptItem::snap:
        // A snapshot gives the program nothing to react to, so the loop goes straight on to the
        // next item.
        ++next_;
        writesnapshot(item.path, screen_->final());
        break;
      case ScriptItem::ctrlbreak:
        ++next_;
        bios_ctrl_break();
        return true;
      case ScriptItem::key:
        ++next_;
        bios_key_press(item.pckey.scan, item.pckey.ascii);
        return true;
    }
  }
  return false;
}
