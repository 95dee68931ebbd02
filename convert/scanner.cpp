// The scanner: the next token of the text, its kind and its keyword group.
#include "convert/scanner.h"

#include <cstring>

#include "convert/bytes.h"
#include "convert/keywords.h"

const unsigned char* scanpos;
const unsigned char* tokenstart;
unsigned char* tokenbuf;
std::size_t tokenlength;
std::uint16_t tokengroup;
int tokencount;
int scanerror = NO_CONVERSION_ERROR;

namespace {

// What the first byte of a token starts.
enum Start : unsigned char {
  START_OTHER,
  START_COMMENT,
  START_LINE_END,  // CR or LF
  START_COLON,
  START_OPERATOR,
  START_SHORTHAND,  // "?"
  START_STRING,
  START_NUMBER,
  START_NAME,
};

constexpr std::array<Start, 256> STARTS = [] {
  std::array<Start, 256> t{};
  t['\''] = START_COMMENT;
  t['\r'] = t['\n'] = START_LINE_END;
  t[':'] = START_COLON;
  for (unsigned char c :
       {'+', '-', '*', '^', '/', '\\', '=', ';', '(', ')', ',', '>', '<', '#', '&'}) {
    t[c] = START_OPERATOR;
  }
  t['?'] = START_SHORTHAND;
  t['"'] = START_STRING;
  for (int c = '0'; c <= '9'; ++c) t[c] = START_NUMBER;
  t['.'] = START_NUMBER;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 32] = START_NAME;
  t['_'] = START_NAME;
  for (int c = 0x80; c <= 0xff; ++c) t[c] = START_NAME;
  return t;
}();

constexpr std::array<bool, 256> NUMBER_BYTE = [] {
  std::array<bool, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  t['.'] = true;
  return t;
}();

[[gnu::always_inline]] inline TokenClass take(const unsigned char* end, TokenClass cls) {
  tokenlength = static_cast<std::size_t>(end - tokenstart);
  copyshort(tokenbuf, tokenstart, tokenlength);
  tokenbuf[tokenlength] = 0;
  scanpos = end;
  return cls;
}

TokenClass scanstring(const unsigned char* p) {
  const unsigned char* contents = p + 1;
  const unsigned char* q = contents;
  // A line ends a literal however it ends: CR LF, a lone CR or a lone LF.
  while (*q != 0 && *q != '"' && *q != '\r' && *q != '\n' &&
         q - contents < static_cast<std::ptrdiff_t>(STRING_LIMIT)) {
    ++q;
  }
  tokenlength = static_cast<std::size_t>(q - contents);
  copyshort(tokenbuf, contents, tokenlength);
  tokenbuf[tokenlength] = 0;
  if (tokenlength == STRING_LIMIT) {
    scanerror = STRING_TOO_LONG;
  } else if (*q == '\r' || *q == '\n') {
    scanerror = STRING_OPEN_AT_CR;
  } else if (*q == 0) {
    scanerror = STRING_OPEN_AT_END;
  } else {
    ++q;
  }
  scanpos = q;
  return TK_STRING;
}

constexpr std::array<bool, 256> TYPE_MARK = [] {
  std::array<bool, 256> t{};
  t['#'] = t['!'] = t['%'] = true;
  return t;
}();

// Names that cannot be keywords skip the lookup: one byte long, ending in a type mark
// other than "$", or a letter with "$".
TokenClass classify() {
  const std::size_t n = tokenlength;
  const unsigned char last = tokenbuf[n - 1];
  if (n == 1 || TYPE_MARK[last] || (n == 2 && last == '$')) {
    return TK_VARIABLE;
  }
  const std::uint16_t group = lookupkeyword(tokenbuf, n);
  if (group == 0) {
    if (tokenbuf[0] < 0x80) {  // the name keeps its letters' case
      copyshort(tokenbuf, tokenstart, n);
      tokenbuf[n] = 0;
    }
    return TK_VARIABLE;
  }
  tokengroup = group;
  return TK_COMMAND;
}

TokenClass scanname(const unsigned char* p) {
  const unsigned char* q = p;
  for (;;) {
    if (NAME_BYTE[*q]) {
      ++q;
    } else if (*q >= 0x80 && q[1] >= 0x20) {
      q += 2;
    } else {
      break;
    }
  }
  // A lead byte with no second byte begins no name; it passes through alone.
  if (q == p) return take(p + 1, TK_DELIM);
  take(q, TK_NAME);
  return classify();
}

// The tokens that are not names or delimiters, and the end of the text.
TokenClass scanrest(const unsigned char* p, Start start) {
  switch (start) {
    case START_COMMENT:
      tokengroup = REM_GROUP;
      take(p + 1, TK_COMMAND);
      scanpos = p;
      return TK_COMMAND;
    case START_SHORTHAND:
      tokengroup = PRINT_GROUP;
      return take(p + 1, TK_COMMAND);
    case START_STRING:
      return scanstring(p);
    case START_NUMBER: {
      const unsigned char* q = p;
      while (NUMBER_BYTE[*q]) ++q;
      return take(q, TK_NUMBER);
    }
    default:
      break;
  }
  // At the end of the text: an empty text gives an empty delimiter, blanks before the end
  // give no token.
  if (*p == 0) return take(p, p == scanpos ? TK_DELIM : TK_NONE);
  return take(p + 1, TK_DELIM);
}

}  // namespace

TokenClass nexttoken() {
  ++tokencount;
  tokengroup = 0;
  const unsigned char* p = scanpos;
  // Most tokens follow one blank or none: the first step needs no branch.
  p += *p == ' ' || *p == '\t';
  while (*p == ' ' || *p == '\t') ++p;
  tokenstart = p;
  // Names and delimiters are most tokens: tested one by one, in this order, they are
  // predicted better than one jump through a table of all the cases.
  switch (const Start start = STARTS[*p]; start) {
    case START_NAME:
      return scanname(p);
    case START_OPERATOR:
    case START_COLON:
      return take(p + 1, TK_DELIM);
    case START_LINE_END:
      return take(p + 1 + (p[1] == '\n' || p[1] == ':'), TK_DELIM);
    default:
      return scanrest(p, start);
  }
}

void copytoeol() {
  // A comment ends at its line end however the line ends: CR LF, a lone LF or a lone CR.
  const unsigned char* end = sourcetext + sourcelength;
  const void* lf = std::memchr(scanpos, '\n', static_cast<std::size_t>(end - scanpos));
  if (lf != nullptr) end = static_cast<const unsigned char*>(lf) + 1;
  const void* cr = std::memchr(scanpos, '\r', static_cast<std::size_t>(end - scanpos));
  if (cr != nullptr) {
    const auto* at = static_cast<const unsigned char*>(cr);
    if (at[1] != '\n') end = at + 1;  // a lone CR; CR LF ends with its LF, found above
  }
  scanpos = end;
}
