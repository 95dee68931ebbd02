// Host errors classified as DOS critical errors, and the call of the INT 24h handler.
#include "pc/dos/critical.h"

#include <cerrno>

#include "pc/cpu.h"
#include "pc/dos/dos.h"
#include "pc/dos/exit.h"

namespace {

// It is empty at start-up, and an empty hook makes dos_injected_fault return 0, so host operations
// run undisturbed.
DosFaultHook fault_hook;

// The area is a two-bit field, so kAreaDirectory and kAreaData are alternatives: ORing both would
// just give kAreaData.
enum Int24Flags : uint8_t {
  kFlagWrite = 0x01,
  kAreaDirectory = 0x04,  // bits 1-2 = 2
  kAreaData = 0x06,       // bits 1-2 = 3
  kFailAllowed = 0x08,
  kRetryAllowed = 0x10,
  kIgnoreAllowed = 0x20,
};

bool data_op(DosOp op) {
  return op == DosOp::read || op == DosOp::write || op == DosOp::commit;
}

}  // namespace

HostFailure classify_host_error(DosOp op, bool writes, int err) {
  switch (err) {
    case EROFS:
      return {true, kCritWriteProtected};
    case EACCES:
    case EPERM:
      // Without `writes` the errno is an ordinary failure: it leaves the switch and ends as
      // kDosErrAccessDenied.
      if (writes) return {true, kCritWriteProtected};
      break;
    case ENOMEDIUM:
      return {true, kCritNotReady};
    case EIO:
      if (op == DosOp::read) return {true, kCritReadFault};
      if (op == DosOp::write || op == DosOp::commit) return {true, kCritWriteFault};
      return {true, kCritGeneralFailure};
    case ENXIO:
    case ENODEV:
    case EREMOTEIO:
      return {true, kCritGeneralFailure};
    default:
      break;
  }
  // The narrowing loses nothing, as the largest code dos_error_from_errno returns is 11h.
  return {false, static_cast<uint8_t>(dos_error_from_errno(err))};
}

uint16_t dos_error_from_errno(int err) {
  switch (err) {
    case ENOENT:
      return kDosErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosErrTooManyOpenFiles;
    case EBADF:
      return kDosErrInvalidHandle;
    case EXDEV:
      return kDosErrNotSameDevice;
    case EINVAL:
      return kDosErrInvalidFunction;
    default:
      // EACCES on a read, EEXIST, EISDIR, ENOTEMPTY, EBUSY, a full directory: DOS says no.
      return kDosErrAccessDenied;
  }
}

CriticalAnswer dos_critical_error(DosOp op, bool writes, uint8_t code) {
  uint8_t flags = kFailAllowed | kRetryAllowed;
  if (writes) flags |= kFlagWrite;
  // The conditional takes in both ORed data flags. A write gets 18h | 01h | 06h | 20h = 3Fh, a
  // rename 18h | 01h | 04h = 1Dh.
  flags |= data_op(op) ? kAreaData | kIgnoreAllowed : kAreaDirectory;
  // This must come before the call: intcall does nothing for an empty vector, and AL would keep
  // the drive number 2, which equals kCritAbort.
  if (!getvector(0x24)) return kCritFail;
  Regs r;
  r.ax = flags << 8 | kDosCurrentDrive;
  r.di = code;
  intcall(0x24, r);
  switch (r.al()) {
    case kCritIgnore:
      return (flags & kIgnoreAllowed) ? kCritIgnore : kCritFail;
    case kCritRetry:
      return kCritRetry;
    case kCritAbort:
      // No break is needed, since dos_exit is [[noreturn]].
      dos_exit(kCriticalAbortStatus);
    default:
      return kCritFail;
  }
}

void set_dos_fault_hook(DosFaultHook hook) {
  fault_hook = std::move(hook);
}

int dos_injected_fault(DosOp op, const std::string& host_path) {
  return fault_hook ? fault_hook(op, host_path) : 0;
}
