// The INT 21h dispatcher of the modelled PC: vectors, Ctrl-Break checking, the drive and its
// directories, files, and the end of the program.
#include "pc/dos/dos.h"

#include "pc/dos/errors.h"
#include "pc/dos/exit.h"
#include "pc/dos/files.h"
#include "pc/dos/path.h"

namespace {

bool break_checking = false;

// Stores a file-layer result: values >= 0 in AX (and the high word in DX for seek),
// negated DOS errors as carry and the error code.
void result(Regs& r, int64_t v) {
  // AX gets only the low 16 bits: position 12345h leaves 2345h here, and the seek case adds DX =
  // 1. A result of -5 sets carry and AX = 5.
  r.carry = v < 0;
  r.ax = static_cast<uint16_t>(v < 0 ? -v : v);
}

// Unlike result(), success leaves AX as the caller passed it, because there is no value to return.
void error(Regs& r, uint16_t code) {
  r.carry = code != 0;
  if (code) r.ax = code;
}

const char* path_arg(const Regs& r) {
  return static_cast<const char*>(r.ptr);
}

}  // namespace

bool dos_install() {
  // Files left open by an earlier run are closed first. The root comes last and only its outcome
  // is returned, so INT 21h is installed even when this is false.
  dos_reset_handles();
  break_checking = false;
  setvector(0x21, int21_handler);
  return dos_root_from_env();
}

bool dos_break_checking() {
  return break_checking;
}
void dos_set_break_checking(bool on) {
  break_checking = on;
}

void int21_handler(Regs& r) {
  // Cases that call neither result() nor error(), such as the vector functions, rely on this to
  // report success.
  r.carry = false;
  switch (r.ah()) {
    case 0x0e:
      // DL is not looked at, so asking for another drive changes nothing.
      r.set_al(3);
      break;
    case 0x19:
      r.set_al(kDosCurrentDrive);
      break;
    case 0x25:
      setvector(r.al(), r.handler);
      break;
    case 0x35:
      r.handler = getvector(r.al());
      break;
    case 0x33:
      if (r.al() == 0x00) {
        r.set_dl(break_checking);
      } else if (r.al() == 0x01) {
        break_checking = r.dl() != 0;
      } else {
        error(r, kDosErrInvalidFunction);
      }
      break;
    case 0x3b:
      error(r, dos_chdir(path_arg(r)));
      break;
    case 0x3c:
      result(r, dos_create(path_arg(r), r.cx));
      break;
    case 0x3d:
      result(r, dos_open(path_arg(r), r.al()));
      break;
    case 0x3e:
      result(r, dos_close(r.bx));
      break;
    case 0x3f:
      result(r, dos_read(r.bx, r.ptr, r.cx));
      break;
    case 0x40:
      result(r, dos_write(r.bx, r.ptr, r.cx));
      break;
    case 0x41:
      result(r, dos_unlink(path_arg(r)));
      break;
    case 0x42: {
      // CX:DX is joined unsigned, then read as signed, so CX = FFFFh and DX = FFFEh move by -2.
      int64_t pos = dos_seek(r.bx, static_cast<int32_t>(uint32_t{r.cx} << 16 | r.dx), r.al());
      result(r, pos);
      // DX is written only on success; after a failure it still holds the low word of the offset.
      if (pos >= 0) r.dx = static_cast<uint16_t>(pos >> 16);
      break;
    }
    case 0x43:
      if (r.al() == 0x00) {
        int attr = dos_getattr(path_arg(r));
        result(r, attr);
        if (attr >= 0) r.cx = static_cast<uint16_t>(attr);
      } else if (r.al() == 0x01) {
        result(r, dos_setattr(path_arg(r), r.cx));
      } else {
        error(r, kDosErrInvalidFunction);
      }
      break;
    case 0x44:
      if (r.al() == 0x00) {
        int info = dos_device_info(r.bx);
        result(r, info);
        if (info >= 0) r.dx = static_cast<uint16_t>(info);
      } else {
        error(r, kDosErrInvalidFunction);
      }
      break;
    case 0x47:
      error(r, dos_curdir(r.dl(), static_cast<char*>(r.ptr)));
      break;
    case 0x4c:
      // dos_exit does not return, so control cannot run on into the rename case.
      dos_exit(r.al());
    case 0x56: {
      const auto* names = static_cast<const char* const*>(r.ptr);
      result(r, dos_rename(names[0], names[1]));
      break;
    }
    case 0x5a:
      // The buffer at ptr is written to: it needs room for a possible backslash, the 12-character
      // name and the terminator.
      result(r, dos_create_unique(static_cast<char*>(r.ptr), r.cx));
      break;
    case 0x68:
      result(r, dos_commit(r.bx));
      break;
    default:
      error(r, kDosErrInvalidFunction);
      break;
  }
}
