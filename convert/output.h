#pragma once
// The converted text goes through one buffer to a sink: standard output, OutFile, or, in
// tests and benchmarks, memory. OutFile is written as a temporary file beside it and
// renamed over it only when the conversion is complete. The conversion writes Johab; for
// output in UTF-8 or CP949 the buffer is turned into that code on its way to the sink.

#include <cstddef>
#include <string>

#include "convert/bytes.h"
#include "convert/detect.h"

// Takes flushed bytes; false when they could not be written.
using OutputSink = bool (*)(const unsigned char* bytes, std::size_t count);

// 16 KB: a few more writes than one of 64 KB takes, but twelve fewer pages to fault in.
inline constexpr std::size_t OUTPUT_BUFFER_SIZE = 1 << 14;

struct OutputBuffer {
  unsigned char bytes[OUTPUT_BUFFER_SIZE + COPY_SLACK];
  std::size_t used;
  OutputSink sink;
  bool failed;  // a write failed; what follows is dropped
  int error;    // errno of the failure
};

extern OutputBuffer output;
extern int outhandle;  // the descriptor the file sink writes to

void writeoutslow(const unsigned char* bytes, std::size_t count);

// Appends bytes to the output; up to COPY_SLACK bytes past them may be read.
inline void writeout(const unsigned char* bytes, std::size_t count) {
  if (count <= OUTPUT_BUFFER_SIZE - output.used) {
    copyshort(output.bytes + output.used, bytes, count);
    output.used += count;
    return;
  }
  writeoutslow(bytes, count);
}

// Hands the buffered bytes to the sink; false once any write has failed.
bool flushout();

// Starts a run with the given sink and an empty buffer, written as it comes (Johab).
void useoutputsink(OutputSink sink);

// From now on the sink gets the Johab written to the buffer in `code`, after a UTF-8
// byte-order mark when `bom` is set and the code is UTF-8.
void useoutputcode(SourceCode code, bool bom);
void useutf8output(bool bom);

// Output to standard output.
void openstdoutput();

enum OutFileResult {
  OUTFILE_OPEN,
  OUTFILE_FAILED,         // errno says why
  OUTFILE_DANGLING_LINK,  // a symbolic link to nothing
};

// Output to the named file. A regular file (or none) is replaced at closeoutput, through
// its links; a special file (as isspecialfile says) is written directly.
OutFileResult openoutfile(const std::string& name);

// An existing file that is written where it is, never replaced: a device, FIFO or socket,
// or whatever a descriptor's name leads to (/dev/stdout, /dev/fd/3, /proc/self/fd/1).
bool isspecialfile(const std::string& name);

enum CloseResult { OUTPUT_CLOSED, OUTPUT_WRITE_FAILED, OUTPUT_REPLACE_FAILED };

// Flushes, and puts a finished OutFile in place.
CloseResult closeoutput();

// After a failure: an unfinished OutFile is removed (the old one stays as it was), while
// what was already meant for standard output or a device is still written.
void abandonoutput();
