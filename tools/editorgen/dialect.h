#pragma once
// What an editor needs to know of qmcnv's dialect, taken from the converter itself: the
// keyword words of its table, and the bytes that start and continue each kind of token,
// found by handing the scanner one short text after another.

#include <array>
#include <string>
#include <vector>

// A set of byte values. The scanner takes every byte from 0x80 up as part of a two-byte
// character, so in an editor's text the set's high half stands for all non-ASCII
// characters.
using ByteSet = std::array<bool, 256>;

struct Dialect {
  std::vector<std::string> keywords;  // UTF-8, every word but those of the rem group
  std::vector<std::string> remwords;  // the rem group's words: the rest of the line is text
  std::vector<std::string> korean;    // every Korean word, the rem group's too
  ByteSet blank{};                    // skipped before a token
  ByteSet namestart{};
  ByteSet namebyte{};  // continues a name
  ByteSet numberstart{};
  ByteSet numberbyte{};
  ByteSet quote{};          // opens and closes a string literal
  ByteSet shorthand{};      // a one-byte print keyword
  ByteSet commentmarker{};  // the rest of the line from this byte on is a comment
  ByteSet endmark{};        // the text ends before this byte
  int groups = 0;
  int words = 0;
};

// Reads the keyword table and asks the scanner about every ASCII byte.
Dialect readdialect();
