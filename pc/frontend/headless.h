#pragma once
// The headless front end: keys come from a key script, one at a time whenever the program
// finds the keyboard buffer empty (as a person types after looking at the screen), and
// snapshots are taken on request. When the script has run out while the program waits for a
// key, the run ends with a message and kScriptExhaustedStatus instead of waiting forever. A run
// without a script (ScriptEnd::success) only shows its first screen: it ends with status 0,
// silently, when the program first waits for a key. A snapshot that cannot be written is
// reported at once, and the run goes on but ends with kSnapshotFailureStatus.
#include <cstddef>
#include <string>
#include <vector>

#include "pc/frontend/keyscript.h"
#include "pc/frontend/screen.h"
#include "pc/host.h"

constexpr int kScriptExhaustedStatus = 3;
constexpr int kSnapshotFailureStatus = 1;

// How the end of the keys ends the run: a script that ran out, or no script at all.
enum class ScriptEnd : uint8_t { exhausted, success };

// Writes a snapshot; on a failure says why on stderr and marks the run as failed.
bool writesnapshot(const std::string& path, const ScreenPicture& picture);

class HeadlessFrontend final : public HostEvents {
 public:
  HeadlessFrontend(std::vector<ScriptItem> items, ScreenKeeper* screen,
                   ScriptEnd end = ScriptEnd::exhausted);
  void pump(int timeout_ms) override;

  // Items not yet carried out (for tests).
  std::size_t remaining() const { return items_.size() - next_; }

 private:
  // Carries out items up to and including the next key; false when none is left.
  bool feed(int timeout_ms);

  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;
  uint64_t waituntil_us_ = 0;
  bool waiting_ = false;
  ScreenKeeper* screen_;
  ScriptEnd end_;
};
