// The keywords and token bytes of qmcnv's dialect, for the editors.
#include "tools/editorgen/dialect.h"

#include <string_view>

#include "convert/engine.h"
#include "convert/keywords.h"
#include "convert/scanner.h"
#include "convert/source.h"

namespace {

struct Probe {
  TokenClass cls;
  std::size_t start;   // where the token begins in the text
  std::size_t length;  // its bytes (for a literal: its contents)
  std::uint16_t group;
};

// The first token the scanner reads from `text`.
Probe probe(std::string_view text) {
  loadsource(text.data(), text.size());
  scanpos = sourcetext;
  scanerror = NO_CONVERSION_ERROR;
  const TokenClass cls = nexttoken();
  return {cls, static_cast<std::size_t>(tokenstart - sourcetext), tokenlength, tokengroup};
}

bool isname(const Probe& p) {
  return p.cls == TK_VARIABLE || p.cls == TK_COMMAND;
}

void probebyte(char c, Dialect& d) {
  const auto b = static_cast<unsigned char>(c);
  const std::string one(1, c);
  const Probe alone = probe(one);
  // The end mark cuts the text before it: nothing is left to scan.
  if (sourcelength == 0) {
    d.endmark[b] = true;
    return;
  }
  d.blank[b] = probe(one + "x").start == 1;
  const Probe start = probe(one + "x");
  d.namestart[b] = isname(start) && start.length == 2;
  const Probe inner = probe("x" + one + "x");
  d.namebyte[b] = isname(inner) && inner.length == 3;
  d.numberstart[b] = alone.cls == TK_NUMBER;
  const Probe number = probe("1" + one);
  d.numberbyte[b] = number.cls == TK_NUMBER && number.length == 2;
  d.quote[b] = probe(one + "x" + one).cls == TK_STRING;
  d.shorthand[b] = alone.cls == TK_COMMAND && alone.group == PRINT_GROUP;
  d.commentmarker[b] = start.cls == TK_COMMAND && start.group == REM_GROUP && start.length == 1;
}

}  // namespace

Dialect readdialect() {
  Dialect d;
  prepareconverter();
  for (int c = 1; c < 0x80; ++c) probebyte(static_cast<char>(c), d);
  // The scanner takes a byte from 0x80 up with the byte after it as one character of a name.
  for (int c = 0x80; c < 0x100; ++c) d.namestart[c] = d.namebyte[c] = true;

  d.groups = KEYWORD_GROUPS;
  for (int group = 1; group <= KEYWORD_GROUPS; ++group) {
    const KeywordGroupWords& g = keywordgroups[group - 1];
    std::vector<std::string>& list = group == REM_GROUP ? d.remwords : d.keywords;
    list.emplace_back(g.english);
    ++d.words;
    for (const char* korean : g.korean) {
      if (korean == nullptr) continue;
      list.emplace_back(korean);
      d.korean.emplace_back(korean);
      ++d.words;
    }
  }
  return d;
}
