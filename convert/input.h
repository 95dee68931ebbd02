#pragma once
// A source file's bytes become the text the conversion reads: they end at the first
// Ctrl-Z, and a UTF-8 or CP949 source (as -u or -w says, or as detect.h finds) is turned
// into Johab, so that the conversion itself only ever sees Johab.

#include <cstddef>

#include "convert/detect.h"
#include "convert/settings.h"
#include "convert/source.h"
#include "johab/transcode.h"

// How the source was written, and so how the output is to be written.
struct InputForm {
  SourceCode code;
  bool utf8;  // code is CODE_UTF8
  bool bom;   // a UTF-8 byte-order mark stood before the text
};

extern InputForm inputform;
// Why a UTF-8 or CP949 source could not become Johab, or where a UTF-8 one is broken (its
// `code` then holds the broken byte).
extern johab::Failure inputfailure;

// Takes `count` bytes as the source file (what lies past SOURCE_FILE_MAX + 1 bytes only
// makes it too long). SOURCE_NOT_CONVERTIBLE and SOURCE_BROKEN_UTF8 leave the reason in
// inputfailure; its line and column count in the text after a byte-order mark.
SourceResult takeinput(const void* bytes, std::size_t count, TextEncoding encoding);

// Reads the source file from the descriptor and takes it.
SourceResult readinput(int handle, TextEncoding encoding);
