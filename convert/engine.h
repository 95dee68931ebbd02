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
// A duplicate is left in duplicatenumber, the line number's first use in firstnumber.
int checklinenumbers();
extern const unsigned char* duplicatenumber;
extern const unsigned char* firstnumber;

// Where in the text the last conversion error lies: the duplicate line number, or the
// opening quote of the faulty string literal.
const unsigned char* conversionerrorat(int code);

// The line and column of a place in the text, lines counted as a text editor counts them
// (CR LF, a lone CR and a lone LF each end one), columns in characters from 1.
struct TextPosition {
  std::size_t line, column;
};
TextPosition textposition(const unsigned char* at);

// The same for many places, met in order: the walk goes on from the last place.
class TextWalk {
 public:
  TextPosition to(const unsigned char* at);  // `at` lies no earlier than the last place

 private:
  const unsigned char* reached_ = nullptr;  // the start of the text
  TextPosition position_{1, 1};
};

void convertcommand();
void convertname();
