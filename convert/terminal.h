#pragma once
// The code a terminal shows text in, from its locale's codeset: the converted text goes to
// a terminal in that code, whatever the source's; and the codes -t names.

#include <string_view>

#include "convert/detect.h"

// UTF-8 for "UTF-8", CP949 for CP949, UHC and EUC-KR (CP949 holds EUC-KR), Johab for
// JOHAB; any other codeset (the C locale's ASCII) holds no Korean, and the text keeps the
// source's code.
SourceCode terminalcode(std::string_view codeset, SourceCode source);

// The code of one of those names (in either case, with or without "-"), as -t takes it;
// false for any other name.
bool codenamed(std::string_view name, SourceCode* code);
