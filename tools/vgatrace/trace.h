#pragma once
// The trace replayer behind vgatrace: runs a text trace of port, memory and video BIOS
// operations against the modelled video card and prints what they read.
//
// One command a line, numbers in hex (an optional 0x prefix), '#' starts a comment:
//   card vga|hercules     power the machine on with that card (the trace starts with a VGA)
//   mode NN               INT 10h AH = 00h, AL = NN
//   int10 AX [BX CX DX]   any INT 10h call; prints "ax=.... bx=.... cx=.... dx=...."
//   outb PORT VALUE       8-bit output
//   outw PORT VALUE       16-bit output: low byte to PORT, high byte to PORT + 1
//   inb PORT              8-bit input; prints the value
//   rd SEG:OFF            memory read (on the planar window this loads the latches); prints it
//   wr SEG:OFF VALUE      memory write
//   dump SEG:OFF COUNT    COUNT bytes from SEG:OFF without side effects: on the planar window
//                         four lines "plane 0: 0f 00 ..." to "plane 3: ...", on the Hercules
//                         page one line "page: ...", elsewhere one line "mem: ..."
//   png PATH              writes the screen picture
// Values print as two (bytes) or four (words) lower-case hex digits.
#include <iosfwd>

// Runs the trace; returns 0, or 1 after reporting the first bad line on `err` as
// "vgatrace: line N: ...".
int run_trace(std::istream& in, std::ostream& out, std::ostream& err);
