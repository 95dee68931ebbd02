#pragma once
// Text from outside (a path, a name, a variable's value) made safe to repeat in a message: no
// control character in it reaches the terminal, where it would be taken as a command.
#include <string>
#include <string_view>

// `bytes` with every byte of a control character spelt \xNN (two lower-case hex digits):
//   C0 (00h-1Fh) and DEL (7Fh);
//   C1 (U+0080-U+009F) written in UTF-8 (C2h 80h-9Fh): both bytes, "\xc2\x9b";
//   a byte 80h-9Fh that is no part of a valid UTF-8 sequence: that byte, "\x9b" (a terminal
//   reading bytes as ISO 8859 takes it as C1).
// Everything else is left as it is: valid UTF-8, and bytes A0h-FFh of no valid sequence (a
// Johab name, a Latin-1 name) that are no control character in either reading. A backslash is
// left as it is, so DOS paths read as they are; an escape is told from one only by the bytes.
std::string printable(std::string_view bytes);
