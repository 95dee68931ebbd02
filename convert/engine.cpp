// The conversion pass: the line-number check, then every token written in its output form.
#include "convert/engine.h"

#include "convert/bytes.h"
#include "convert/fatal.h"
#include "convert/keywords.h"
#include "convert/output.h"
#include "convert/romanize.h"
#include "convert/settings.h"

int commandcount;
int variablecount;

namespace {

// Bytes that reach the output as they stand in the text (blanks, operators, numbers,
// strings, comments, and tokens whose output form is their own text) are not written one
// token at a time: `unwritten` marks where the run of such bytes began, and the run is
// written when a token with a different output form, or the end, is reached.
const unsigned char* unwritten;

// The output so far ends in a name or a keyword, so a word written right after it would
// run into it.
bool outputendsname;

void writeunwritten(const unsigned char* upto) {
  writeout(unwritten, static_cast<std::size_t>(upto - unwritten));
  unwritten = upto;
}

// Puts `length` bytes in place of the current token.
void replacetoken(const unsigned char* text, std::size_t length) {
  if (length == tokenlength && sameshort(text, tokenstart, length)) return;
  writeunwritten(tokenstart);
  writeout(text, length);
  unwritten = scanpos;
}

const unsigned char* bytesof(const char* text) {
  return reinterpret_cast<const unsigned char*>(text);
}

const unsigned char BLANK[COPY_SLACK] = {' '};

// The "?" shorthand written out as a word gets a blank on each side where it would
// otherwise join the name before it or the name, number or word after it.
void writeshorthand(const KeywordRow& word) {
  writeunwritten(tokenstart);
  if (outputendsname) writeout(BLANK, 1);
  writeout(bytesof(word.text), word.length);
  outputendsname = true;
  if (continuesname(scanpos)) {
    writeout(BLANK, 1);
    outputendsname = false;
  }
  unwritten = scanpos;
}

// A keyword in the target language (the word findcounterpart gives, taken straight from
// its row), or as it was read (English in lower case) with -v or when its group has no
// word in that language.
void writekeyword() {
  const bool shorthand = tokenbuf[0] == '?';
  const KeywordRow& word = counterpartrow(variablesonly ? 0 : tokengroup, direction);
  if (word.length == 0) {
    replacetoken(tokenbuf, tokenlength);
    outputendsname = !shorthand;
  } else if (shorthand) {
    writeshorthand(word);
  } else {
    replacetoken(bytesof(word.text), word.length);
    outputendsname = true;
  }
}

bool hastwobyte(const unsigned char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] >= 0x80) return true;
  }
  return false;
}

}  // namespace

const unsigned char* conversionerrorat(int code) {
  return code == DUPLICATE_LINE_NUMBER ? duplicatenumber : tokenstart;
}

TextPosition textposition(const unsigned char* at) {
  TextPosition position{1, 1};
  for (const unsigned char* p = sourcetext; p < at;) {
    if (*p == '\r' || *p == '\n') {
      p += p[0] == '\r' && p[1] == '\n' ? 2 : 1;
      ++position.line;
      position.column = 1;
      continue;
    }
    p += startstwobyte(p) ? 2 : 1;
    ++position.column;
  }
  return position;
}

void prepareconverter() {
  // Every token is copied in before it is read: the token buffer needs no zeroing (calloc
  // would clear the heap's fresh pages it lands on, 64 KB of them).
  if (tokenbuf == nullptr) tokenbuf = static_cast<unsigned char*>(allocateunzeroed(TOKENBUF_SIZE));
  if (namebuf == nullptr) namebuf = static_cast<char*>(allocate(NAMEBUF_SIZE));
  buildindex();
}

void convertcommand() {
  ++commandcount;
  if (tokenbuf[0] != '\'') writekeyword();
  if (tokengroup == REM_GROUP) {
    copytoeol();
    outputendsname = false;
  }
}

void convertname() {
  ++variablecount;
  outputendsname = true;
  // Romanization changes only two-byte characters.
  if (direction == ENGLISH_TO_KOREAN || commandsonly || !hastwobyte(tokenbuf, tokenlength)) return;
  replacetoken(bytesof(namebuf), romanizename(tokenbuf, tokenlength));
}

int convertsource() {
  commandcount = variablecount = tokencount = 0;
  scanerror = NO_CONVERSION_ERROR;
  outputendsname = false;
  scanpos = unwritten = sourcetext;
  if (checklinenumbers() != NO_CONVERSION_ERROR) return DUPLICATE_LINE_NUMBER;
  do {
    const unsigned char* start = scanpos;
    const TokenClass cls = nexttoken();
    outputendsname = outputendsname && tokenstart == start;
    switch (cls) {
      case TK_VARIABLE:
        convertname();
        break;
      case TK_COMMAND:
        convertcommand();
        break;
      case TK_STRING:
        if (scanerror != NO_CONVERSION_ERROR) {
          writeunwritten(start);
          return scanerror;
        }
        [[fallthrough]];
      default:
        // Names and keywords are written between such tokens, so a failed write is
        // noticed here soon enough.
        if (output.failed) return OUTPUT_WRITE_ERROR;
        outputendsname = false;
        break;
    }
  } while (*scanpos != 0);
  writeunwritten(scanpos);
  switch (closeoutput()) {
    case OUTPUT_CLOSED:
      return CONVERTED;
    case OUTPUT_WRITE_FAILED:
      return OUTPUT_WRITE_ERROR;
    case OUTPUT_REPLACE_FAILED:
      break;
  }
  return OUTPUT_REPLACE_ERROR;
}
