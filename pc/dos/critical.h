#pragma once
// How host failures become DOS failures, and the call into the INT 24h handler.
//
// DOS raises a critical error for faults of the medium rather than of the request: a
// write-protected disk, a drive that is not ready, a sector that cannot be read or written.
// On the host those are:
//   EROFS, and EACCES/EPERM when the operation writes     -> 00h write-protected
//   ENOMEDIUM                                              -> 02h drive not ready
//   EIO on a read / a write or commit / anything else      -> 0Bh / 0Ah / 0Ch
//   ENXIO, ENODEV, EREMOTEIO                               -> 0Ch general failure
// Everything else is an ordinary DOS error code returned with carry set. A full disk is no
// critical error: a write then simply writes fewer bytes (handled by the file layer).
//
// Tests make a disk fail through the fault hook: it is consulted before every host
// operation and can make that attempt fail with an errno of its choice.
#include <cstdint>
#include <functional>
#include <string>

#include "pc/dos/errors.h"

enum class DosOp : uint8_t {
  create,
  open,
  read,
  write,
  seek,
  commit,
  rename,
  unlink,
  getattr,
  setattr
};

struct HostFailure {
  bool critical;
  uint8_t code;  // a CriticalCode when critical, else a DosError
};

// `writes`: the operation changes the medium (create, write, rename, delete, set attributes,
// open for writing).
HostFailure classify_host_error(DosOp op, bool writes, int err);

// Ordinary DOS error code for a host errno that is not a critical error.
uint16_t dos_error_from_errno(int err);

// Calls the INT 24h vector the way DOS does: AH = flags (bit 0 write, bits 1-2 area,
// bit 3 fail allowed, bit 4 retry allowed, bit 5 ignore allowed), AL = drive (2 = C:),
// DI = error code. Returns its answer; an empty vector, an answer out of range and "ignore"
// where it is not allowed count as "fail". "Abort" ends the program through dos_exit with
// kCriticalAbortStatus and so never returns.
CriticalAnswer dos_critical_error(DosOp op, bool writes, uint8_t code);

// Returns an errno to make the next attempt of `op` on `host_path` fail, or 0.
using DosFaultHook = std::function<int(DosOp op, const std::string& host_path)>;
void set_dos_fault_hook(DosFaultHook hook);  // empty: no faults
int dos_injected_fault(DosOp op, const std::string& host_path);
