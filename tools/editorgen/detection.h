#pragma once
// qmcnv's rule for the code of a source (convert/detect.h), handed to the editors: the
// facts the rule weighs, for a script to apply them as qmcnv does, and the rule's verdict on
// a file, for the tests to hold the scripts to.

#include <string>
#include <string_view>

// One hexadecimal digit per byte pair whose first byte is 80h or above, a row of 256 per
// first byte: 1 a character in Johab, 2 a common syllable in Johab, 4 a character in CP949,
// 8 a common syllable in CP949 — as qmcnv's detection reads the pair.
std::string pairfacts(std::string_view row_open, std::string_view row_close);

// The code qmcnv takes a file's bytes for, as the editors name it: "utf-8", "johab",
// "cp949", or "broken-utf-8 OFFSET" for a UTF-8 text qmcnv refuses (OFFSET: its first bad
// byte). The text ends at the first end mark (Ctrl-Z), as qmcnv reads it.
std::string verdict(std::string_view bytes);
