#include "convert/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert/filenames.h"

OutputBuffer output;
int outhandle = -1;

namespace {

// The temporary file that becomes OutFile; empty when the output goes elsewhere.
std::string temporaryname;
std::string finalname;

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

bool deliver(const unsigned char* bytes, std::size_t count) {
  if (output.failed) return false;
  if (count == 0 || output.sink == nullptr) return true;
  if (!output.sink(bytes, count)) {
    output.failed = true;
    output.error = errno;
    return false;
  }
  return true;
}

mode_t creationmode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
}

void openstdoutput() {
  useoutputsink(writetohandle);
  outhandle = STDOUT_FILENO;
}

bool openoutfile(const std::string& name) {
  struct stat existing;
  if (::stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) {
      errno = EISDIR;
      return false;
    }
    useoutputsink(writetohandle);
    outhandle = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    return outhandle >= 0;
  }
  std::string pattern = directoryof(name) + ".qmcnv-XXXXXX";
  useoutputsink(writetohandle);
  outhandle = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (outhandle < 0) return false;
  temporaryname = pattern;
  finalname = name;
  if (::fchmod(outhandle, creationmode()) != 0) {
    const int error = errno;
    abandonoutput();
    errno = error;
    return false;
  }
  return true;
}

CloseResult closeoutput() {
  const bool written = flushout();
  if (outhandle < 0 || outhandle == STDOUT_FILENO)
    return written ? OUTPUT_CLOSED : OUTPUT_WRITE_FAILED;
  if (!written) return OUTPUT_WRITE_FAILED;
  // fsync also reports a full disk that the writes themselves did not see.
  if (!temporaryname.empty() && ::fsync(outhandle) != 0) {
    output.error = errno;
    return OUTPUT_WRITE_FAILED;
  }
  const int handle = outhandle;
  outhandle = -1;
  if (::close(handle) != 0) {
    output.error = errno;
    return OUTPUT_WRITE_FAILED;
  }
  if (temporaryname.empty()) return OUTPUT_CLOSED;
  if (::rename(temporaryname.c_str(), finalname.c_str()) != 0) {
    output.error = errno;
    return OUTPUT_REPLACE_FAILED;
  }
  temporaryname.clear();
  return OUTPUT_CLOSED;
}

void abandonoutput() {
  if (temporaryname.empty()) {
    if (outhandle >= 0) flushout();
    return;
  }
  output.used = 0;
  if (outhandle >= 0) ::close(outhandle);
  outhandle = -1;
  ::unlink(temporaryname.c_str());
  temporaryname.clear();
}
