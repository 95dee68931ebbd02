// The scanner: tokens, string literals, keyword groups and counts.
#include "convert/scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/engine.h"
#include "convert/keywords.h"
#include "johab/literal.h"

namespace {

// The index is the TokenClass value itself, so the order of names follows the enum from TK_NONE =
// 0 to TK_STRING = 6; any other value gives "?" instead of a read outside the array.
const char* classname(int cls) {
  static const char* const names[] = {"none", "delim", "var", "num", "cmd", "name", "str"};
  return cls >= 0 && cls <= 6 ? names[cls] : "?";
}

// The tokens of a text as "class:bytes" items, the bytes being those the token took from
// the text; a comment marker or rem is followed by its line's rest. An error ends the list.
std::string tokens(std::string_view text) {
  prepareconverter();
  EXPECT_EQ(loadsource(text.data(), text.size()), SOURCE_TAKEN);
  scanpos = sourcetext;
  // nexttoken() sets scanerror for a bad literal but never clears it, so an error left by an
  // earlier case would end this list at its first token.
  scanerror = NO_CONVERSION_ERROR;
  tokencount = 0;
  std::string list;
  // The test comes after the body so that even an empty text is scanned once: "" gives "delim:".
  // In "A  " the blanks after A keep the loop going for one more call, which gives "none:".
  do {
    const int cls = nexttoken();
    if (!list.empty()) list += ' ';
    // The separator is already in place, so an error after a token reads "var:A error0", and one
    // at the start is just "error1".
    if (scanerror != NO_CONVERSION_ERROR) return list + "error" + std::to_string(scanerror);
    list += classname(cls);
    list += ':';
    // Taken from the text and not from tokenbuf, which holds a literal without its quotes and a
    // keyword in lower case. For a comment marker scanpos is still at tokenstart, so nothing is
    // added here and the marker appears after the "|".
    list.append(reinterpret_cast<const char*>(tokenstart), scanpos - tokenstart);
    if (tokengroup == REM_GROUP) {
      const unsigned char* from = scanpos;
      // Needed for progress too: scanpos rests on the comment marker, and without this step the
      // next call would return the same token forever.
      copytoeol();
      list += '|';
      list.append(reinterpret_cast<const char*>(from), scanpos - from);
    }
  } while (*scanpos != 0);
  return list;
}

TEST(Scanner, CutsTextIntoTokens) {
  struct Case {
    std::string_view text;
    std::string_view tokens;
  };
  // A line end takes one following LF or colon with it: "\n\n\n" is cut as two LFs and then one,
  // while "\r\r" stays two tokens. "PRINT#1" is a single name, since "#" continues a name once it
  // has begun.
  const Case cases[] = {
      {"", "delim:"},
      {"   ", "none:"},
      {"A=1", "var:A delim:= num:1"},
      {"\tPRINT X\r\n", "cmd:PRINT var:X delim:\r\n"},
      {"?A", "cmd:? var:A"},
      {"1.5E3", "num:1.5 var:E3"},
      {"..3.", "num:..3."},
      {"A<=B", "var:A delim:< delim:= var:B"},
      {"+-*^/\\=;(),><#&",
       "delim:+ delim:- delim:* delim:^ delim:/ delim:\\ delim:= delim:; "
       "delim:( delim:) delim:, delim:> delim:< delim:# delim:&"},
      {"a:b", "var:a delim:: var:b"},
      {"\r\n\r\n", "delim:\r\n delim:\r\n"},
      {"\n\n\n", "delim:\n\n delim:\n"},
      {"\r:\r\r", "delim:\r: delim:\r delim:\r"},
      {"\n:x", "delim:\n: var:x"},
      {"X$ A% B! C# D$E", "var:X$ var:A% var:B! var:C# var:D$E"},
      {"PRINT#1", "var:PRINT#1"},
      {"\"A;B\"C", "str:\"A;B\" var:C"},
      {"\"\"", "str:\"\""},
      {"' x=1 \"open\r\nA", "cmd:|' x=1 \"open\r\n var:A"},
      {"REM ?\"\nB", "cmd:REM| ?\"\n var:B"},
      {"x REM", "var:x cmd:REM|"},
      {"인쇄 가"_johab, "cmd:인쇄 var:가"_johab},
      {"인쇄A"_johab, "var:인쇄A"_johab},
      {"가나다,라"_johab, "var:가나다 delim:, var:라"_johab},
      {"_A1", "var:_A1"},
      {"!@$%[]`{|}~\x7f\x01\x1b",
       "delim:! delim:@ delim:$ delim:% delim:[ delim:] delim:` delim:{ "
       "delim:| delim:} delim:~ delim:\x7f delim:\x01 delim:\x1b"},
      {"  \t", "none:"},
      {"A  ", "var:A none:"},
      // A lead byte takes the byte after it when that byte is 0x20 or above, whatever it is.
      {"\x88 B", "var:\x88 B"},
      {"\x88\"B", "var:\x88\"B"},
      // A lead byte before a control byte ends the name and passes through alone.
      {"AB\x88\x05", "var:AB delim:\x88 delim:\x05"},
      {"\x88\x05", "delim:\x88 delim:\x05"},
      {"A\x88", "var:A delim:\x88"},
      {"\x88\r\n", "delim:\x88 delim:\r\n"},
      {"\xff\xff", "var:\xff\xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST(Scanner, OpenOrLongStringLiteralsAreErrors) {
  struct Case {
    std::string text;
    std::string tokens;
  };
  // The opening quote and 511 bytes, the longest contents below STRING_LIMIT. One more byte makes
  // 512, and scanstring() tests the length before it looks at what stopped it, so error 22 wins
  // over a closing quote, a CR or the end of the text.
  const std::string open511 = "\"" + std::string(511, 'x');
  const Case cases[] = {
      {"A \"abc", "var:A error0"},
      {"A \"abc\r\nB", "var:A error1"},
      {"\"abc\nB", "error1"},
      {open511 + "\"", "str:" + open511 + "\""},
      {"A \"a\rb\"", "var:A error1"},
      {"\"a\nb\"", "error1"},
      {open511 + "x\"", "error22"},
      {open511 + "\r\n", "error1"},
      {open511, "error0"},
      {open511 + "x", "error22"},
      {open511 + "x\r", "error22"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text.substr(0, 20);
}

TEST(Scanner, SetsGroupCountsTokensAndLowersKeywordsOnly) {
  prepareconverter();
  const std::string_view text = "Print Abc ?'x";
  loadsource(text.data(), text.size());
  scanpos = sourcetext;
  tokencount = 0;
  struct Expected {
    TokenClass cls;
    std::string_view buf;
    std::uint16_t group;
  };
  // The 0 for "Abc" shows that the group of the preceding "Print" is not carried over.
  const Expected expected[] = {
      {TK_COMMAND, "print", PRINT_GROUP},
      {TK_VARIABLE, "Abc", 0},
      {TK_COMMAND, "?", PRINT_GROUP},
      {TK_COMMAND, "'", REM_GROUP},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(nexttoken(), e.cls);
    // Built without a length, so it also relies on the zero that ends each token in tokenbuf.
    EXPECT_EQ(std::string_view(reinterpret_cast<char*>(tokenbuf)), e.buf);
    EXPECT_EQ(tokengroup, e.group);
  }
  EXPECT_EQ(*scanpos, '\'') << "the comment marker is not consumed";
  EXPECT_EQ(tokencount, 4);
}

TEST(Scanner, NamesAndNumbersOfAnyLengthAreKept) {
  for (const std::string& token :
       {std::string(SOURCE_TEXT_MAX, 'n'), std::string(SOURCE_TEXT_MAX, '7')}) {
    EXPECT_EQ(tokens(token), (token[0] == 'n' ? "var:" : "num:") + token);
    // The token fills the whole text, so tokens() stopped after one call and the globals still
    // describe that token.
    EXPECT_EQ(tokenlength, SOURCE_TEXT_MAX);
    EXPECT_EQ(std::string_view(reinterpret_cast<char*>(tokenbuf), tokenlength), token);
  }
}

}  // namespace
