#pragma once
// Regular expressions for the editors' grammars, written in each editor's dialect of them:
// vim's patterns and the Perl-like ones of GtkSourceView (PCRE) and TextMate (Oniguruma).

#include <string>
#include <string_view>
#include <vector>

#include "tools/editorgen/dialect.h"

enum class Flavour { vim, perl };

// One of the words, matched exactly: as a trie of alternatives, so that the engine reads
// each character of a token once instead of trying the words one after another.
std::string alternation(const std::vector<std::string>& words, Flavour flavour);

// One character of the set. A set holding the high half is written as the ASCII bytes it
// leaves out, so that it takes every non-ASCII character of the editor's text.
std::string characterclass(const ByteSet& set, Flavour flavour);

// The only byte of a one-byte set, as a literal.
std::string literal(const ByteSet& set, Flavour flavour);

// Not followed by a character of the set.
std::string notfollowedby(const ByteSet& set, Flavour flavour);
