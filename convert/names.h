#pragma once
// The names of a program as BASIC tells them apart, and the plan that gives each one a form
// of its own in Korean-to-English conversion: no two names may come out as one variable,
// and none may read as a keyword.
//
// BASIC ignores the letters' case in a name. Its type sign ("$", "%", "#", "!") is part of
// the variable: "$", "%" and "#" make variables of their own, while a name without a sign
// is single precision, the same variable as the name with "!", unless the program holds a
// DEFINT, DEFSTR, DEFSNG or DEFDBL statement (then a name without a sign may be of any type,
// and meets every sign). An array is not told from the scalar of its name: they share a
// form, and a clash of either renames the name.
//
// A name whose romanized form clashes with nothing keeps it byte for byte. A name that
// clashes (with a Korean name met before it, an English name anywhere in the program, or a
// keyword) gets its form in letters and digits followed by 2, 3 and so on, the first that
// is no form of the program and no keyword, in the order of the names' first use; the type
// sign stays last. English names keep their form, unless a reserved word given by
// addreservedwords or a "_" (with renameunderscores) makes them clash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a renamed name clashed with.
enum NameClash {
  CLASH_NONE,
  CLASH_NAME,        // another name of the program comes out the same
  CLASH_KEYWORD,     // its form reads as a keyword or a reserved word
  CLASH_UNDERSCORE,  // its form holds "_" and renameunderscores is set
};

struct NameSettings {
  bool plain = false;              // --plain-names: the romanized forms stay; clashes are listed
  bool renameunderscores = false;  // every name whose form holds "_" gets a new form
};
extern NameSettings namesettings;

// Words of an engine that runs the converted program and are no words of the dialect (GET,
// PEN, BASE, ...): a name that reads as one of them, in any case, is renamed as a keyword is.
void addreservedwords(const std::vector<std::string_view>& words);
void clearreservedwords();

// Whether a form reads as a keyword or a reserved word, ignoring case.
bool isreserved(std::string_view form);

// Type signs, one bit each, as the uses of a name show them.
enum : unsigned {
  SIGN_NONE = 1,
  SIGN_SINGLE = 2,  // "!"
  SIGN_STRING = 4,  // "$"
  SIGN_INTEGER = 8,  // "%"
  SIGN_DOUBLE = 16,  // "#"
};

// The sign bit of a name's last byte (SIGN_NONE for no sign).
unsigned signof(unsigned char last);

// Whether two names of the same form, used with these signs, are one variable somewhere.
bool signsmeet(unsigned a, unsigned b, bool defaulttypes);

// One name of the program: its uses, whatever the case of their ASCII letters and their
// type sign, are one name.
struct ProgramName {
  const unsigned char* firstuse;  // in the text
  std::size_t length;             // of the first use, its type sign left off
  std::string specified;          // its romanized form (an English name's own), no sign
  unsigned signs;                 // SIGN_ bits of its uses
  bool korean;                    // holds a two-byte character
  // The plan's outcome:
  NameClash clash;
  int other;             // the name it clashed with, or -1
  std::string renamed;   // its new form, empty while it keeps its own
};

// The names of the last conversion, in order of first use.
extern std::vector<ProgramName> programnames;

// Forgets the names, for a new text.
void clearnames();

// The index in programnames of the name used at `token` (`length` bytes, type sign
// included), added at its first use.
int usename(const unsigned char* token, std::size_t length);

// Decides every name's form; `defaulttypes` when the program changes its default types.
void plannames(bool defaulttypes);

// What the plan changed, for the report: one row a clashing name, in order of first use.
struct NameChange {
  std::string name;       // as it stands in the text (Johab), no type sign
  std::string specified;  // its romanized form
  std::string renamed;    // its new form (under plain names: the form it would get)
  std::size_t line, column;
  NameClash clash;
  std::string other;  // the name or keyword it clashed with, as written in the text or in capitals
  std::size_t otherline, othercolumn;  // the other name's first use; 0 for a keyword
};
std::vector<NameChange> namechanges();
