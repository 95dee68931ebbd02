// The buffered output of the converted text to standard output, OutFile or memory.
#include "convert/output.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "convert/encoding.h"
#include "convert/filenames.h"
#include "convert/replacement.h"
#include "johab/cp949.h"
#include "johab/transcode.h"

OutputBuffer output;
int outhandle = -1;

namespace {

bool replacingfile;  // outhandle is the temporary file that becomes OutFile

SourceCode outputcode = CODE_JOHAB;
bool bompending;  // the byte-order mark goes out with the first bytes
// A two-byte character cut by the end of a flushed buffer waits here for its second byte.
bool carrying;
char carried;
std::string encoded;

bool writetohandle(const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(outhandle, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool pass(const void* bytes, std::size_t count) {
  if (count == 0) return true;
  if (!output.sink(static_cast<const unsigned char*>(bytes), count)) {
    output.failed = true;
    output.error = errno;
    return false;
  }
  return true;
}

bool refuse(int error) {
  output.failed = true;
  output.error = error;
  return false;
}

bool passbom() {
  if (!bompending) return true;
  bompending = false;
  return pass(UTF8_BOM.data(), UTF8_BOM.size());
}

// Turns Johab into the output's code and passes it on. A two-byte character cut by the end
// of the bytes waits for the rest.
bool passjohab(std::string_view johabtext) {
  johab::Failure failure;
  const bool converted = outputcode == CODE_UTF8 ? johab::toutf8(johabtext, encoded, &failure)
                                                 : johab::tocp949(johabtext, encoded, &failure);
  if (!converted) {
    // The conversion only writes characters of the source, which were checked, or of the
    // keyword table.
    if (failure.kind != johab::FailureKind::incompletejohab) return refuse(EILSEQ);
    carrying = true;
    carried = johabtext.back();
  }
  if (encoded.empty()) return true;
  return passbom() && pass(encoded.data(), encoded.size());
}

// A flushed buffer goes on in slices that end after a LF, which no two-byte character
// holds, so the encoding of a slice needs little fresh memory.
constexpr std::size_t UTF8_SLICE = 16384;

bool passencoded(const unsigned char* bytes, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(bytes), count);
  if (carrying && !rest.empty()) {
    const char pair[2] = {carried, rest[0]};
    carrying = false;
    if (!passjohab(std::string_view(pair, 2))) return false;
    rest.remove_prefix(1);
  }
  while (rest.size() > UTF8_SLICE) {
    const void* lf = ::memrchr(rest.data(), '\n', UTF8_SLICE);
    if (lf == nullptr) break;
    const std::size_t slice =
        static_cast<std::size_t>(static_cast<const char*>(lf) - rest.data()) + 1;
    if (!passjohab(rest.substr(0, slice))) return false;
    rest.remove_prefix(slice);
  }
  return rest.empty() || passjohab(rest);
}

bool deliver(const unsigned char* bytes, std::size_t count) {
  if (output.failed) return false;
  if (output.sink == nullptr) return true;
  return outputcode != CODE_JOHAB ? passencoded(bytes, count) : pass(bytes, count);
}

// What a complete UTF-8 output still lacks: the byte-order mark of an empty text.
bool finishencoded() {
  if (outputcode == CODE_JOHAB || output.failed) return !output.failed;
  if (carrying) return refuse(EILSEQ);
  return passbom();
}

int connectsocket(const std::string& name) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (name.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  for (const int type : {SOCK_STREAM, SOCK_DGRAM}) {
    const int handle = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (handle < 0) return -1;
    if (::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
      return handle;
    const int error = errno;
    ::close(handle);
    errno = error;
    if (error != EPROTOTYPE) return -1;
  }
  return -1;
}

}  // namespace

void writeoutslow(const unsigned char* bytes, std::size_t count) {
  flushout();
  if (count >= OUTPUT_BUFFER_SIZE) {
    deliver(bytes, count);
    return;
  }
  std::memcpy(output.bytes, bytes, count);
  output.used = count;
}

bool flushout() {
  const std::size_t used = output.used;
  output.used = 0;
  return deliver(output.bytes, used) && !output.failed;
}

void useoutputsink(OutputSink sink) {
  outhandle = -1;
  output.used = 0;
  output.sink = sink;
  output.failed = false;
  output.error = 0;
  outputcode = CODE_JOHAB;
  bompending = carrying = false;
}

void useoutputcode(SourceCode code, bool bom) {
  outputcode = code;
  bompending = bom && code == CODE_UTF8;
  carrying = false;
}

void useutf8output(bool bom) {
  useoutputcode(CODE_UTF8, bom);
}

void openstdoutput() {
  useoutputsink(writetohandle);
  outhandle = STDOUT_FILENO;
}

namespace {

// A process's table of descriptors: /proc/PID/fd, where /dev/fd leads.
bool isdescriptorfolder(const std::string& folder) {
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string_view path(real);
  const bool descriptors = path.rfind("/proc/", 0) == 0 && path.ends_with("/fd");
  std::free(real);
  return descriptors;
}

// A name that stands for a descriptor, itself or through its links (/dev/stdout, /dev/fd/3,
// /proc/self/fd/1). Any other regular file, in /dev/shm too, is replaced.
bool namesdescriptor(std::string name) {
  for (int links = 0; links < 40; ++links) {
    const std::string folder = directoryof(name);
    if (isdescriptorfolder(folder)) return true;
    char text[PATH_MAX];
    const ssize_t n = ::readlink(name.c_str(), text, sizeof text);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof text) return false;
    name = text[0] == '/' ? std::string(text, static_cast<std::size_t>(n))
                          : folder + std::string(text, static_cast<std::size_t>(n));
  }
  return false;
}

// Even when a descriptor's name leads to a regular file, it is written where it is.
bool writtenasnamed(const std::string& name, const struct stat& st) {
  return !S_ISREG(st.st_mode) || namesdescriptor(name);
}

}  // namespace

bool isspecialfile(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && writtenasnamed(name, st);
}

OutFileResult openoutfile(const std::string& name) {
  useoutputsink(writetohandle);
  replacingfile = false;
  struct stat existing;
  if (::stat(name.c_str(), &existing) == 0 && writtenasnamed(name, existing)) {
    if (S_ISDIR(existing.st_mode)) {
      errno = EISDIR;
      return OUTFILE_FAILED;
    }
    // A regular file behind /dev/stdout may be the shell's ">>": it is added to.
    const int append = S_ISREG(existing.st_mode) ? O_APPEND : 0;
    outhandle = S_ISSOCK(existing.st_mode) ? connectsocket(name)
                                           : ::open(name.c_str(), O_WRONLY | O_CLOEXEC | append);
    return outhandle >= 0 ? OUTFILE_OPEN : OUTFILE_FAILED;
  }
  switch (beginreplacement(name, &outhandle)) {
    case REPLACEMENT_OPEN:
      replacingfile = true;
      return OUTFILE_OPEN;
    case REPLACEMENT_DANGLING:
      return OUTFILE_DANGLING_LINK;
    case REPLACEMENT_FAILED:
      break;
  }
  return OUTFILE_FAILED;
}

CloseResult closeoutput() {
  const bool written = flushout() && finishencoded();
  // With standard output closed, the temporary file may have been given its descriptor.
  if (outhandle < 0 || (outhandle == STDOUT_FILENO && !replacingfile))
    return written ? OUTPUT_CLOSED : OUTPUT_WRITE_FAILED;
  if (!written) return OUTPUT_WRITE_FAILED;
  // fsync also reports a full disk that the writes themselves did not see.
  if (replacingfile && (::fsync(outhandle) != 0 || !settlereplacement(outhandle))) {
    output.error = errno;
    return OUTPUT_WRITE_FAILED;
  }
  const int handle = outhandle;
  outhandle = -1;
  if (::close(handle) != 0) {
    output.error = errno;
    return OUTPUT_WRITE_FAILED;
  }
  if (!replacingfile) return OUTPUT_CLOSED;
  if (!finishreplacement()) {
    output.error = errno;
    return OUTPUT_REPLACE_FAILED;
  }
  replacingfile = false;
  return OUTPUT_CLOSED;
}

void abandonoutput() {
  if (!replacingfile) {
    if (outhandle >= 0) flushout();
    return;
  }
  output.used = 0;
  if (outhandle >= 0) ::close(outhandle);
  outhandle = -1;
  discardreplacement();
  replacingfile = false;
}
