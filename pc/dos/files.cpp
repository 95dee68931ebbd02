// DOS file handles over host files: create, open, read, write, rename, replace and delete.
#include "pc/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/dos/critical.h"
#include "pc/dos/dos.h"
#include "pc/dos/path.h"
#include "pc/hostfile.h"

namespace {

struct Handle {
  bool open = false;
  bool standard = false;  // one of the host's standard streams: never closed on the host
  int fd = -1;
  uint8_t mode = kOpenRead;
  std::string host;     // host path, for the fault hook
  bool device = false;  // a character device rather than a file
};

Handle handles[kDosMaxHandles];
bool handles_ready = false;

void open_standard_handles() {
  for (int i = 0; i < 3; ++i) {
    handles[i] = Handle{true, true, i, i == 0 ? kOpenRead : kOpenWrite, "", true};
  }
  handles_ready = true;
}

Handle* handle_of(int h) {
  if (!handles_ready) open_standard_handles();
  if (h < 0 || h >= kDosMaxHandles || !handles[h].open) return nullptr;
  return &handles[h];
}

int free_handle() {
  if (!handles_ready) open_standard_handles();
  for (int h = kDosFirstFileHandle; h < kDosMaxHandles; ++h) {
    if (!handles[h].open) return h;
  }
  return -1;
}

// Runs one host operation under the critical-error rules. `attempt(injected)` performs it
// (or, when `injected` is non-zero, fails as the host would with that errno) and returns a
// result >= 0 or -errno. `ignored` is the result reported when INT 24h answers "ignore".
template <class Attempt>
int64_t run(DosOp op, bool writes, const std::string& host, Attempt attempt, int64_t ignored) {
  for (;;) {
    int64_t result = attempt(dos_injected_fault(op, host));
    if (result >= 0) return result;
    HostFailure f = classify_host_error(op, writes, static_cast<int>(-result));
    if (!f.critical) return -f.code;
    switch (dos_critical_error(op, writes, f.code)) {
      case kCritRetry:
        continue;
      case kCritIgnore:
        return ignored;
      default:
        return -kDosErrFailOnInt24;
    }
  }
}

int64_t host_result(int64_t r) {
  return r >= 0 ? r : -errno;
}

// What DOS checks before touching the directory entry: only a file can be replaced or
// deleted (not a directory, and on the host not a FIFO, device or socket either, which would
// be destroyed), and a file with the read-only attribute refuses to be replaced, written or
// deleted. Renaming and deleting touch a link itself, not what it names.
uint16_t check_writable_target(const std::string& host) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return 0;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return kDosErrAccessDenied;
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return kDosErrAccessDenied;
  return 0;
}

// What can be opened: a regular file, or a character device, which DOS has too (NUL, CON). A
// directory, FIFO, socket or block device cannot; a FIFO would block until a writer came.
bool is_openable(mode_t mode) {
  return S_ISREG(mode) || S_ISCHR(mode);
}

// Checks before opening or creating over an existing name (through links): what it is, and
// the read-only attribute when the open writes.
uint16_t check_open_target(const std::string& host, bool writes) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return 0;
  if (!is_openable(st.st_mode)) return kDosErrAccessDenied;
  if (writes && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return kDosErrAccessDenied;
  return 0;
}

// Opens without blocking, then refuses what cannot be opened (it may have changed since the
// check) and puts the descriptor back to blocking. The descriptor, -errno, or kHostNotAFile.
constexpr int kHostNotAFile = -1000;
int open_file(const std::string& host, int flags, bool* device, mode_t perms = 0) {
  const int fd = open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC, perms);
  if (fd < 0) return -errno;
  struct stat st;
  if (fstat(fd, &st) != 0 || !is_openable(st.st_mode)) {
    close(fd);
    return kHostNotAFile;
  }
  *device = S_ISCHR(st.st_mode);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool is_full_disk(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

// DOS tells a missing directory (path not found) from a missing file (file not found).
int64_t not_found_kind(int64_t r, const std::string& host) {
  if (r != -kDosErrFileNotFound) return r;
  struct stat st;
  const size_t slash = host.rfind('/');
  const std::string dir = slash == 0 ? std::string("/") : host.substr(0, slash);
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? r : -kDosErrPathNotFound;
}

int open_handle(const std::string& host, int fd, uint8_t mode, bool device = false) {
  int h = free_handle();
  handles[h] = Handle{true, false, fd, mode, host, device};
  return h;
}

}  // namespace

int dos_create(const char* path, uint16_t attr) {
  std::string host;
  if (uint16_t err = dos_resolve(path, &host)) return -err;
  if (uint16_t err = check_open_target(host, true)) return -err;
  if (free_handle() < 0) return -kDosErrTooManyOpenFiles;
  const mode_t perms = (attr & kAttrReadOnly) ? 0444 : 0666;
  int fd = -1;
  bool notafile = false, device = false;
  int64_t r = run(
      DosOp::create, true, host,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        fd = open_file(host, O_RDWR | O_CREAT | O_TRUNC, &device, perms);
        notafile = fd == kHostNotAFile;
        return notafile ? 0 : fd;
      },
      -kDosErrFailOnInt24);
  if (notafile) return -kDosErrAccessDenied;
  if (r < 0) return static_cast<int>(not_found_kind(r, host));
  if (attr & kAttrReadOnly && !device) fchmod(fd, 0444);
  return open_handle(host, fd, kOpenReadWrite, device);
}

namespace {

uint64_t unique_state = 0;  // 0: not seeded yet

// Eight hexadecimal digits and the extension $$$: a name that says what a leftover file is.
void unique_name(char (&name)[kDosUniqueNameBytes]) {
  uint64_t& state = unique_state;
  if (state == 0) {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    state = uint64_t(getpid()) << 32 ^ uint64_t(t.tv_sec) * 1000000007u ^ uint64_t(t.tv_nsec);
  }
  // splitmix64: one step per name, so names differ even when the clock does not move.
  uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  z ^= z >> 31;
  std::snprintf(name, sizeof name, "%08x.$$$", static_cast<unsigned>(z));
}

constexpr int kUniqueNameTries = 64;

}  // namespace

void dos_seed_unique_names(uint64_t seed) {
  unique_state = seed;
}

int dos_create_unique(char* path, uint16_t attr) {
  std::string dir;
  const size_t length = std::strlen(path);
  if (uint16_t err = dos_resolve(length ? path : ".", &dir)) return -err;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -kDosErrPathNotFound;
  if (free_handle() < 0) return -kDosErrTooManyOpenFiles;
  const mode_t perms = (attr & kAttrReadOnly) ? 0444 : 0666;
  char name[kDosUniqueNameBytes];
  std::string host;
  int fd = -1;
  int64_t r = run(
      DosOp::create, true, dir,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        for (int i = 0; i < kUniqueNameTries; ++i) {
          unique_name(name);
          host = (dir == "/" ? "" : dir) + "/" + name;
          // O_EXCL: an existing file of that name, whoever made it, is left alone.
          fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, perms);
          if (fd >= 0 || errno != EEXIST) return host_result(fd);
        }
        return -EEXIST;
      },
      -kDosErrFailOnInt24);
  if (r < 0) return static_cast<int>(r);
  if (attr & kAttrReadOnly) fchmod(fd, 0444);
  if (length && path[length - 1] != '\\' && path[length - 1] != '/' && path[length - 1] != ':')
    std::strcat(path, "\\");
  std::strcat(path, name);
  return open_handle(host, fd, kOpenReadWrite);
}

int dos_open(const char* path, uint8_t mode) {
  mode &= 0x07;
  if (mode > kOpenReadWrite) return -kDosErrInvalidAccess;
  std::string host;
  if (uint16_t err = dos_resolve(path, &host)) return -err;
  const bool writes = mode != kOpenRead;
  if (uint16_t err = check_open_target(host, writes)) return -err;
  if (free_handle() < 0) return -kDosErrTooManyOpenFiles;
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = -1;
  bool notafile = false, device = false;
  int64_t r = run(
      DosOp::open, writes, host,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        fd = open_file(host, kFlags[mode], &device);
        notafile = fd == kHostNotAFile;
        return notafile ? 0 : fd;
      },
      -kDosErrFailOnInt24);
  if (notafile) return -kDosErrAccessDenied;
  if (r < 0) return static_cast<int>(not_found_kind(r, host));
  return open_handle(host, fd, mode, device);
}

int dos_device_info(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -kDosErrInvalidHandle;
  return h->device ? kDevInfoDevice : kDosCurrentDrive;
}

int dos_close(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -kDosErrInvalidHandle;
  // Writes go straight to the host, so there is nothing left to flush that could fail.
  if (!h->standard) close(h->fd);
  *h = Handle{};
  return 0;
}

int32_t dos_read(int handle, void* buf, uint16_t count) {
  Handle* h = handle_of(handle);
  if (!h) return -kDosErrInvalidHandle;
  if (h->mode == kOpenWrite) return -kDosErrAccessDenied;
  auto* out = static_cast<uint8_t*>(buf);
  size_t done = 0;
  int64_t r = run(
      DosOp::read, false, h->host,
      [&](int injected) -> int64_t {
        while (done < count) {
          ssize_t n = injected ? -1 : read(h->fd, out + done, count - done);
          if (n < 0 && !injected && errno == EINTR) continue;
          if (n < 0) return injected ? -injected : -errno;
          if (n == 0) break;
          done += n;
        }
        return static_cast<int64_t>(done);
      },
      count);
  // An ignored read fault leaves what could not be read as zeros rather than stale memory.
  if (r == count && done < count) std::memset(out + done, 0, count - done);
  return static_cast<int32_t>(r);
}

int32_t dos_write(int handle, const void* buf, uint16_t count) {
  Handle* h = handle_of(handle);
  if (!h) return -kDosErrInvalidHandle;
  if (h->mode == kOpenRead) return -kDosErrAccessDenied;
  if (count == 0) {
    return static_cast<int32_t>(run(
        DosOp::write, true, h->host,
        [&](int injected) -> int64_t {
          if (injected) return -injected;
          off_t at = lseek(h->fd, 0, SEEK_CUR);
          if (at < 0) return -errno;
          return host_result(ftruncate(h->fd, at));
        },
        0));
  }
  const auto* in = static_cast<const uint8_t*>(buf);
  size_t done = 0;
  return static_cast<int32_t>(run(
      DosOp::write, true, h->host,
      [&](int injected) -> int64_t {
        while (done < count) {
          ssize_t n = injected ? -1 : write(h->fd, in + done, count - done);
          int err = injected ? injected : errno;
          if (n < 0 && !injected && err == EINTR) continue;
          if (n < 0 && is_full_disk(err)) break;
          if (n < 0) return -err;
          done += n;
        }
        return static_cast<int64_t>(done);
      },
      count));
}

int64_t dos_seek(int handle, int32_t offset, uint8_t origin) {
  Handle* h = handle_of(handle);
  if (!h) return -kDosErrInvalidHandle;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin > kSeekEnd) return -kDosErrInvalidFunction;
  return run(
      DosOp::seek, false, h->host,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        return host_result(lseek(h->fd, offset, kWhence[origin]));
      },
      -kDosErrFailOnInt24);
}

int dos_commit(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -kDosErrInvalidHandle;
  if (h->standard) return 0;
  return static_cast<int>(run(
      DosOp::commit, true, h->host,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        return host_result(fsync(h->fd));
      },
      0));
}

namespace {

// What a replacement takes over from the file it replaces: its permission bits, and its owner
// and group as far as the system lets them pass on (a program run as root, by sudo in a user's
// folder, gives the new file back to that user).
struct Attributes {
  mode_t mode;
  bool owned = false;  // there was a file to replace
  uid_t uid = 0;
  gid_t gid = 0;
};

// Sets them on an open file, the owner first: changing it clears the set-user-ID and
// set-group-ID bits, which only make sense with the owner they were given for anyway.
int keep_attributes(int fd, const Attributes& a) {
  mode_t mode = a.mode;
  struct stat now;
  if (fstat(fd, &now) != 0) return errno;
  if (a.owned && (now.st_uid != a.uid || now.st_gid != a.gid) && fchown(fd, a.uid, a.gid) != 0)
    mode &= ~mode_t{S_ISUID | S_ISGID};
  return fchmod(fd, mode) == 0 ? 0 : errno;
}

void keep_attributes(const std::string& path, const Attributes& a) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  keep_attributes(fd, a);
  close(fd);
}

// Moves src over dst when they lie on different file systems: a copy written beside dst,
// then renamed over it, so dst is always either the old file or the whole new one.
int move_across_devices(const std::string& src, const std::string& dst, const Attributes& kept) {
  std::string temp = temporary_beside(dst);
  const int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -errno;
  const int out = mkstemp(temp.data());
  if (out < 0) {
    const int err = errno;
    close(in);
    return -err;
  }
  int err = keep_attributes(out, kept);
  char buffer[4096];
  for (ssize_t n; err == 0 && (n = read(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || write(out, buffer, static_cast<size_t>(n)) != n) err = errno ? errno : EIO;
  }
  if (err == 0 && fsync(out) != 0) err = errno;
  close(in);
  if (close(out) != 0 && err == 0) err = errno;
  if (err == 0 && rename(temp.c_str(), dst.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temp.c_str());
    return -err;
  }
  unlink(src.c_str());
  return 0;
}

int rename_file(const char* from, const char* to, bool replace) {
  std::string src, dst;
  if (uint16_t err = dos_resolve(from, &src)) return -err;
  if (uint16_t err = dos_resolve(to, &dst)) return -err;
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return -kDosErrFileNotFound;
  Attributes kept{st.st_mode & 07777};
  if (lstat(dst.c_str(), &st) == 0) {
    if (!replace) return -kDosErrAccessDenied;
    if (uint16_t err = check_writable_target(dst)) return -err;
    // A symbolic link stays: the file it leads to is the one replaced.
    if (S_ISLNK(st.st_mode)) {
      if (!follow_links(&dst)) return -kDosErrAccessDenied;
      if (uint16_t err = check_writable_target(dst)) return -err;
      if (lstat(dst.c_str(), &st) != 0) return -kDosErrAccessDenied;
    }
    // The replacement takes over the permissions, owner and group of the file it replaces.
    if (S_ISREG(st.st_mode)) {
      kept = {st.st_mode & 07777, true, st.st_uid, st.st_gid};
      keep_attributes(src, kept);
    }
  }
  return static_cast<int>(run(
      DosOp::rename, true, src,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        if (rename(src.c_str(), dst.c_str()) == 0) return 0;
        if (errno != EXDEV) return host_result(-1);
        return move_across_devices(src, dst, kept);
      },
      -kDosErrFailOnInt24));
}

}  // namespace

int dos_rename(const char* from, const char* to) {
  return rename_file(from, to, false);
}

int dos_replace(const char* from, const char* to) {
  return rename_file(from, to, true);
}

int dos_unlink(const char* path) {
  std::string host;
  if (uint16_t err = dos_resolve(path, &host)) return -err;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return -kDosErrFileNotFound;
  if (uint16_t err = check_writable_target(host)) return -err;
  return static_cast<int>(run(
      DosOp::unlink, true, host,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        return host_result(unlink(host.c_str()));
      },
      -kDosErrFailOnInt24));
}

int dos_getattr(const char* path) {
  std::string host;
  if (uint16_t err = dos_resolve(path, &host)) return -err;
  struct stat st;
  int64_t r = run(
      DosOp::getattr, false, host,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        return host_result(stat(host.c_str(), &st));
      },
      -kDosErrFailOnInt24);
  if (r < 0) return static_cast<int>(r);
  int attr = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  if (!(st.st_mode & S_IWUSR)) attr |= kAttrReadOnly;
  return attr;
}

int dos_setattr(const char* path, uint16_t attr) {
  std::string host;
  if (uint16_t err = dos_resolve(path, &host)) return -err;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return -dos_error_from_errno(errno);
  if (S_ISDIR(st.st_mode) || (attr & (kAttrDirectory | kAttrVolume))) return -kDosErrAccessDenied;
  const mode_t perms = (attr & kAttrReadOnly) ? st.st_mode & ~mode_t{0222} : st.st_mode | S_IWUSR;
  return static_cast<int>(run(
      DosOp::setattr, true, host,
      [&](int injected) -> int64_t {
        if (injected) return -injected;
        return host_result(chmod(host.c_str(), perms & 07777));
      },
      -kDosErrFailOnInt24));
}

void dos_reset_handles() {
  for (Handle& h : handles) {
    if (h.open && !h.standard) close(h.fd);
    h = Handle{};
  }
  open_standard_handles();
}
