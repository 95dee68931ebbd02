#pragma once
// Run settings, fixed by the command line before the conversion starts.

enum Direction { KOREAN_TO_ENGLISH = 1, ENGLISH_TO_KOREAN = 2 };

// What the source's text is written in: as its bytes show, or as -j, -u or -w says.
enum TextEncoding { ENCODING_DETECTED, ENCODING_JOHAB, ENCODING_UTF8, ENCODING_CP949 };

extern Direction direction;
extern bool commandsonly;   // -c: identifiers stay as they are
extern bool variablesonly;  // -v: keywords stay as they are
extern TextEncoding textencoding;
