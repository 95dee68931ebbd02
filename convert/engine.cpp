// The conversion pass: the line-number check, then every token written in its output form.
#include "convert/engine.h"

#include "convert/bytes.h"
#include "convert/fatal.h"
#include "convert/keywords.h"
#include "convert/names.h"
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

// In Korean-to-English conversion every name's form is known only when all names have
// been met. The output is held in memory until then, each name in its romanized form, and
// each use of a name is noted; when no name is renamed (most programs) the held output is
// the output, else it is written again with the new forms in place.
struct NameUse {
  std::uint32_t at;      // where its form begins in the held output
  std::uint32_t length;  // of the form there
  std::uint32_t sign;    // 1 when the use ends in a type sign
  std::int32_t name;     // its index in programnames
};
// A byte of the text gives at most 7 of output ("?" between names: " print "); two names
// stand at least two bytes apart.
constexpr std::size_t HELD_MAX = 7 * SOURCE_TEXT_MAX + COPY_SLACK;
constexpr std::size_t USES_MAX = SOURCE_TEXT_MAX / 2 + 1;
unsigned char* held;
std::size_t heldlength;
NameUse* uses;
std::size_t usecount;
bool planningnames;
bool defaulttypes;  // the program holds a DEFINT, DEFSTR, DEFSNG or DEFDBL statement

void put(const unsigned char* bytes, std::size_t length) {
  if (!planningnames) {
    writeout(bytes, length);
    return;
  }
  copyshort(held + heldlength, bytes, length);
  heldlength += length;
}

// The held output with every renamed name's uses in their new form and type sign.
void writeheld() {
  std::size_t from = 0;
  for (std::size_t i = 0; i < usecount; ++i) {
    const NameUse& use = uses[i];
    const ProgramName& name = programnames[use.name];
    if (name.renamed.empty()) continue;
    writeout(held + from, use.at - from);
    std::size_t n = name.renamed.size();
    name.renamed.copy(namebuf, n);  // namebuf has the room and the slack
    if (use.sign != 0) namebuf[n++] = static_cast<char>(held[use.at + use.length - 1]);
    writeout(reinterpret_cast<const unsigned char*>(namebuf), n);
    from = use.at + use.length;
  }
  writeout(held + from, heldlength - from);
}

bool anyrenamed() {
  if (namesettings.plain) return false;
  for (const ProgramName& n : programnames) {
    if (!n.renamed.empty()) return true;
  }
  return false;
}

void writeunwritten(const unsigned char* upto) {
  put(unwritten, static_cast<std::size_t>(upto - unwritten));
  unwritten = upto;
}

// Puts `length` bytes in place of the current token.
void replacetoken(const unsigned char* text, std::size_t length) {
  if (length == tokenlength && sameshort(text, tokenstart, length)) return;
  writeunwritten(tokenstart);
  put(text, length);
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
  if (outputendsname) put(BLANK, 1);
  put(bytesof(word.text), word.length);
  outputendsname = true;
  if (continuesname(scanpos)) {
    put(BLANK, 1);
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

}  // namespace

const unsigned char* conversionerrorat(int code) {
  return code == DUPLICATE_LINE_NUMBER ? duplicatenumber : tokenstart;
}

TextPosition TextWalk::to(const unsigned char* at) {
  const unsigned char* p = reached_ != nullptr ? reached_ : sourcetext;
  while (p < at) {
    if (*p == '\r' || *p == '\n') {
      p += p[0] == '\r' && p[1] == '\n' ? 2 : 1;
      ++position_.line;
      position_.column = 1;
      continue;
    }
    p += startstwobyte(p) ? 2 : 1;
    ++position_.column;
  }
  reached_ = p;
  return position_;
}

TextPosition textposition(const unsigned char* at) {
  return TextWalk().to(at);
}

void prepareconverter() {
  // Every token is copied in before it is read: the token buffer needs no zeroing (calloc
  // would clear the heap's fresh pages it lands on, 64 KB of them).
  if (tokenbuf == nullptr) tokenbuf = static_cast<unsigned char*>(allocateunzeroed(TOKENBUF_SIZE));
  if (namebuf == nullptr) namebuf = static_cast<char*>(allocate(NAMEBUF_SIZE));
  // Untouched pages cost nothing: a text takes as much of these as it needs.
  if (held == nullptr) held = static_cast<unsigned char*>(allocateunzeroed(HELD_MAX));
  if (uses == nullptr) uses = static_cast<NameUse*>(allocateunzeroed(USES_MAX * sizeof(NameUse)));
  buildindex();
}

void convertcommand() {
  ++commandcount;
  for (std::uint16_t group : DEFTYPE_GROUPS) defaulttypes = defaulttypes || tokengroup == group;
  if (tokenbuf[0] != '\'') writekeyword();
  if (tokengroup == REM_GROUP) {
    copytoeol();
    outputendsname = false;
  }
}

void convertname() {
  ++variablecount;
  outputendsname = true;
  if (!planningnames) return;  // identifiers stay as they are
  writeunwritten(tokenstart);
  const std::size_t n = romanizename(tokenstart, tokenlength);
  const int name = usename(tokenstart, tokenlength);
  uses[usecount++] = {static_cast<std::uint32_t>(heldlength), static_cast<std::uint32_t>(n),
                      tokenlength > programnames[name].length, name};
  put(reinterpret_cast<const unsigned char*>(namebuf), n);
  unwritten = scanpos;
}

namespace {

// Reads every token and writes (or keeps as pieces) its output form; returns a conversion
// error, OUTPUT_WRITE_ERROR, or NO_CONVERSION_ERROR.
int convertpass() {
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
  return NO_CONVERSION_ERROR;
}

}  // namespace

int convertsource() {
  commandcount = variablecount = tokencount = 0;
  scanerror = NO_CONVERSION_ERROR;
  outputendsname = defaulttypes = false;
  scanpos = unwritten = sourcetext;
  clearnames();
  heldlength = usecount = 0;
  if (checklinenumbers() != NO_CONVERSION_ERROR) return DUPLICATE_LINE_NUMBER;
  planningnames = direction == KOREAN_TO_ENGLISH && !commandsonly;
  const int result = convertpass();
  if (planningnames) {
    planningnames = false;
    plannames(defaulttypes);
    if (anyrenamed()) {
      writeheld();
    } else {
      writeout(held, heldlength);
    }
  }
  if (result != NO_CONVERSION_ERROR) return result;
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
