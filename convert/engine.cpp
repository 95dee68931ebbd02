#include "convert/engine.h"

#include "convert/fatal.h"
#include "convert/keywords.h"
#include "convert/output.h"
#include "convert/romanize.h"
#include "convert/settings.h"

int commandcount;
int variablecount;

namespace {

// The output so far ends in a name or a keyword, so a word written right after it would
// run into it.
bool outputendsname;

void writerange(const unsigned char* from, const unsigned char* to) {
  writeout(from, static_cast<std::size_t>(to - from));
}

void writename(const char* text, std::size_t length) {
  writeout(reinterpret_cast<const unsigned char*>(text), length);
}

// The "?" shorthand written out as a word gets a blank on each side where it would
// otherwise join the name before it or the name, number or word after it.
void writeshorthand(const char* word, std::size_t length) {
  if (outputendsname) writeout(" ");
  writename(word, length);
  outputendsname = true;
  if (continuesname(scanpos)) {
    writeout(" ");
    outputendsname = false;
  }
}

// A keyword in the target language, or as it was read (English in lower case) with -v or
// when its group has no word in that language.
void writekeyword() {
  const bool shorthand = tokenbuf[0] == '?';
  const std::size_t n = variablesonly ? 0 : findcounterpart(tokengroup, namebuf, direction);
  if (n == 0) {
    writeout(tokenbuf, tokenlength);
    outputendsname = !shorthand;
  } else if (shorthand) {
    writeshorthand(namebuf, n);
  } else {
    writename(namebuf, n);
    outputendsname = true;
  }
}

}  // namespace

void prepareconverter() {
  if (tokenbuf == nullptr) tokenbuf = static_cast<unsigned char*>(allocate(TOKENBUF_SIZE));
  if (namebuf == nullptr) namebuf = static_cast<char*>(allocate(NAMEBUF_SIZE));
  buildindex();
}

void convertcommand() {
  ++commandcount;
  if (tokenbuf[0] != '\'') writekeyword();
  if (tokengroup == REM_GROUP) {
    const unsigned char* from = scanpos;
    copytoeol();
    writerange(from, scanpos);
    outputendsname = false;
  }
}

void convertname() {
  ++variablecount;
  outputendsname = true;
  if (direction == ENGLISH_TO_KOREAN || commandsonly) {
    writeout(tokenbuf, tokenlength);
    return;
  }
  writename(namebuf, romanizename(tokenbuf, tokenlength));
}

int convertsource() {
  commandcount = variablecount = tokencount = 0;
  scanerror = NO_CONVERSION_ERROR;
  outputendsname = false;
  scanpos = sourcetext;
  if (checklinenumbers() != NO_CONVERSION_ERROR) return DUPLICATE_LINE_NUMBER;
  do {
    const unsigned char* start = scanpos;
    const TokenClass cls = nexttoken();
    if (scanerror != NO_CONVERSION_ERROR) return scanerror;
    if (tokenstart != start) {
      writerange(start, tokenstart);
      outputendsname = false;
    }
    switch (cls) {
      case TK_VARIABLE:
        convertname();
        break;
      case TK_COMMAND:
        convertcommand();
        break;
      default:
        writerange(tokenstart, scanpos);
        outputendsname = false;
        break;
    }
    if (output.failed) return OUTPUT_WRITE_ERROR;
  } while (*scanpos != 0);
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
