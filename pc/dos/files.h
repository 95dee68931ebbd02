#pragma once
// DOS file handles over host files (INT 21h functions 3Ch-44h, 56h, 5Ah, 68h).
//
// Every function returns a non-negative result on success and the negated DOS error code
// on failure (-kDosErrFileNotFound, ...). Paths are DOS paths (see path.h). Host failures
// that DOS would raise as critical errors go to the INT 24h handler first (critical.h):
// "retry" repeats the host operation, "abort" ends the program, "fail" makes the call
// return -kDosErrFailOnInt24, and "ignore" (reads and writes only) reports the transfer as
// done. A write to a full disk is no error: it returns the number of bytes that fitted.
//
// Handles 0, 1 and 2 are the host's standard input, output and error; files get handles
// from 5 up, at most kDosMaxHandles in all, as under DOS. Closing a standard handle frees
// it without closing the host's stream.
//
// The read-only attribute is the host file's owner write bit. As under DOS, a file with the
// read-only attribute cannot be created over, opened for writing or deleted (access
// denied). Of what else the host has, a character device opens as a DOS device does (see
// dos_device_info); a directory, FIFO, socket or block device cannot be opened or created
// over, and nothing but a file can be replaced or deleted (access denied). Opening never
// blocks. When the host itself refuses a write (read-only file system, no permission in
// the directory) that is the medium's write protection, a critical error.
#include <cstdint>

constexpr int kDosMaxHandles = 20;
constexpr int kDosFirstFileHandle = 5;

enum DosAttr : uint16_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

enum DosOpenMode : uint8_t { kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2 };

enum DosSeekOrigin : uint8_t { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// 3Ch: creates or truncates a file and opens it for reading and writing. Of `attr` only
// the read-only bit matters; the handle is writable even then.
int dos_create(const char* path, uint16_t attr);
// 5Ah: creates a new file in the directory `path` (empty: the current one) under a name that
// no file there has, and opens it for reading and writing. The name, eight hexadecimal digits
// and the extension $$$ ("3fa9c01e.$$$"), is appended to `path`, after a backslash when it
// does not end in one (nor in the drive's colon); `path` needs room for that backslash and
// kDosUniqueNameBytes more. An existing file is never touched: a taken name is passed over.
constexpr int kDosUniqueNameBytes = 13;  // "3fa9c01e.$$$" and its NUL
int dos_create_unique(char* path, uint16_t attr);
// Where the names dos_create_unique tries start: the same seed gives the same names (a test
// puts a file in the way of the next one). 0 seeds from the process id and the clock again,
// as the first call does by itself.
void dos_seed_unique_names(uint64_t seed);
// 3Dh: opens an existing file; `mode` is a DosOpenMode (sharing bits are ignored).
int dos_open(const char* path, uint8_t mode);
// 44h/00h: device information: kDevInfoDevice for a character device (a host one, or a
// standard handle), else the drive number of the file (2 = C:).
constexpr int kDevInfoDevice = 0x80;
int dos_device_info(int handle);
// 3Eh: 0.
int dos_close(int handle);
// 3Fh: bytes read, 0 at the end of the file.
int32_t dos_read(int handle, void* buf, uint16_t count);
// 40h: bytes written. A count of 0 truncates the file at the current position.
int32_t dos_write(int handle, const void* buf, uint16_t count);
// 42h: the new position, from `origin` (a DosSeekOrigin) plus `offset`.
int64_t dos_seek(int handle, int32_t offset, uint8_t origin);
// 68h: writes the file's data through to the medium (fsync).
int dos_commit(int handle);
// 56h: renames a file or directory. The new name must not exist yet (access denied).
int dos_rename(const char* from, const char* to);
// Like dos_rename, but replaces an existing `to` in one step, so that readers see either
// the old or the new file and never a missing one (no DOS function does this). The new file
// takes over the host permission bits of the one it replaces, and its owner and group where
// the host lets them pass on (run as root); set-user-ID and set-group-ID bits only with them.
int dos_replace(const char* from, const char* to);
// 41h: deletes a file.
int dos_unlink(const char* path);
// 43h/00h: the attributes (read-only, directory, archive).
int dos_getattr(const char* path);
// 43h/01h: sets or clears the read-only attribute; other bits are accepted and ignored.
int dos_setattr(const char* path, uint16_t attr);

// Closes every file handle and reopens the three standard ones (a machine reset).
void dos_reset_handles();
