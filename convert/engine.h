#pragma once
// The conversion pass: line-number check, then token by token from the text to the output.

#include "convert/scanner.h"

extern int commandcount;
extern int variablecount;

// Results of convertsource besides the conversion error codes.
inline constexpr int CONVERTED = NO_CONVERSION_ERROR;
inline constexpr int OUTPUT_WRITE_ERROR = -2;    // the output could not be written
inline constexpr int OUTPUT_REPLACE_ERROR = -3;  // the finished OutFile could not be put in place

// Allocates the token and name buffers and builds the keyword index, once.
void prepareconverter();

// Converts sourcetext to the output and closes it. Returns CONVERTED, a conversion error
// code (the output then holds what was written before the faulty token) or an output error.
int convertsource();

// Returns DUPLICATE_LINE_NUMBER when a line number occurs twice, else NO_CONVERSION_ERROR.
int checklinenumbers();

void convertcommand();
void convertname();
