#pragma once
// A program as the user wrote it becomes the program PC-BASIC runs: read as qmcnv reads it
// (Johab, UTF-8 or CP949; Korean or English keywords), converted to English in CP949, each
// word PC-BASIC lacks found with its place, the words it spells otherwise respelled, and
// the functions the shims need defined at the start of the first line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/detect.h"
#include "convert/settings.h"

// A word PC-BASIC has no counterpart for, where it stands in the source.
struct MissingWord {
  std::size_t line, column;
  std::string written;  // as in the source (Johab)
  std::uint16_t group;
};

struct PreparedProgram {
  std::string engine;  // the program for PC-BASIC, CP949
  std::vector<MissingWord> missing;
  std::vector<std::uint16_t> shims;  // groups whose shim is defined, in table order
  bool graphics = false;             // uses a word PC-BASIC draws only in a window
  SourceCode code = CODE_JOHAB;      // the source's code
};

enum PrepareResult {
  PREPARED,
  PREPARE_OPEN_FAILED,  // errno says why
  PREPARE_READ_FAILED,
  PREPARE_TOO_LONG,
  PREPARE_NOT_TEXT,         // a zero byte, broken UTF-8, a character Johab cannot hold
  PREPARE_CONVERSION_ERROR  // a string left open, a line number used twice
};

struct Preparation {
  PrepareResult result;
  std::string reason;  // what went wrong, for the message (translated)
};

// Reads the named file (no ".BAS" is added) and prepares it.
Preparation preparefile(const std::string& name, TextEncoding encoding, PreparedProgram* out);

// Prepares a source file's bytes.
Preparation preparetext(std::string_view bytes, TextEncoding encoding, PreparedProgram* out);

// The source line (Johab, without its line end) that begins with line number `number`, or
// an empty view; valid until the next preparation.
std::string_view sourceline(unsigned long number);

// The words PC-BASIC reserves that no group of the dialect has, upper case: a name that
// reads as one of them is renamed for the run.
const std::vector<std::string_view>& enginereservedwords();
