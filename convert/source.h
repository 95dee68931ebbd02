#pragma once
// The whole input text, held in one block and ended by a zero byte.

#include <cstddef>

inline constexpr std::size_t SOURCE_SIZE = 65520;  // the text and its terminating zero
inline constexpr std::size_t SOURCE_TEXT_MAX = SOURCE_SIZE - 1;
inline constexpr unsigned char END_MARK = 0x1a;  // Ctrl-Z: the text ends before it

// The longest source file whose text can fit: a UTF-8 byte-order mark, then every two
// bytes of Johab written as three of UTF-8.
inline constexpr std::size_t SOURCE_FILE_MAX = 3 + SOURCE_TEXT_MAX / 2 * 3 + SOURCE_TEXT_MAX % 2;

// The file's bytes, and then the text made of them, followed by its terminating zero and
// COPY_SLACK more zero bytes. The block is sized by what it holds (a file's size as fstat
// gives it), and only the bytes after the text are zeroed.
extern unsigned char* sourcetext;
extern std::size_t sourcelength;

// Makes room for `bytes` bytes of a file (at most SOURCE_FILE_MAX + 1), keeping what the
// block holds; ends the program with "Not enough memory...\n\n" and status 1 on failure.
void reservesource(std::size_t bytes);

// Room for a text of the largest size, as before any file is read.
void allocatesource();

enum SourceResult {
  SOURCE_TAKEN,
  SOURCE_TOO_LONG,
  SOURCE_HAS_ZERO,
  SOURCE_READ_FAILED,
  SOURCE_NOT_CONVERTIBLE,  // a UTF-8 or CP949 source that holds what Johab cannot, or is
                           // no UTF-8 or CP949 where an option said it was
  SOURCE_BROKEN_UTF8,      // taken for UTF-8 with a few broken sequences: refused
};

// Makes the text out of the first `count` bytes of sourcetext (count at most SOURCE_SIZE, and
// room reserved for them):
// it ends at the first Ctrl-Z. A text that would not fit, or that holds a zero byte of its
// own, is refused rather than cut.
SourceResult takesource(std::size_t count);

// Reads a file's bytes into sourcetext, no more than SOURCE_FILE_MAX + 1 of them; false
// when the read fails.
bool readsourcefile(int handle, std::size_t* count);

// Copies bytes into sourcetext and takes them as the text.
SourceResult loadsource(const void* bytes, std::size_t count);
