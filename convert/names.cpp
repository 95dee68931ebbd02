// The program's names, told apart as BASIC does, and the plan of their English forms.
#include "convert/names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "convert/bytes.h"
#include "convert/engine.h"
#include "convert/keywords.h"
#include "convert/romanize.h"

NameSettings namesettings;
std::vector<ProgramName> programnames;

namespace {

std::unordered_set<std::string> reservedwords;  // lower case

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string folded(std::string_view form) {
  std::string s(form);
  for (char& c : s) c = lower(c);
  return s;
}

// The slots of a hash table over programnames, by their first use's bytes with ASCII
// letters lowered (two-byte characters compared as they are). Sized a power of two, never
// more than half full; -1 for a free slot.
std::vector<int> slots;

unsigned foldedbyte(const unsigned char* p, std::size_t i, bool trail) {
  const unsigned char c = p[i];
  return !trail && c >= 'A' && c <= 'Z' ? c + 32u : c;
}

// A name's type sign: its last byte, unless that byte is the second of a two-byte
// character (only a walk from the start tells, and only when the byte before it could
// begin one). `length` gets the name's length without the sign.
unsigned splitsign(const unsigned char* token, std::size_t n, std::size_t* length) {
  unsigned sign = signof(token[n - 1]);
  if (sign != SIGN_NONE && n >= 2 && token[n - 2] >= 0x80) {
    bool lastsingle = false;
    for (std::size_t i = 0; i < n;) {
      const bool pair = token[i] >= 0x80 && i + 1 < n;
      lastsingle = !pair;
      i += pair ? 2 : 1;
    }
    if (!lastsingle) sign = SIGN_NONE;
  }
  *length = sign == SIGN_NONE ? n : n - 1;
  return sign;
}

// Eight bytes from `p` of which the first `n` count; the names lie in the text, which has
// COPY_SLACK bytes after its end.
std::uint64_t load8(const unsigned char* p, std::size_t n) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return n >= 8 ? v : v & ((std::uint64_t{1} << (8 * n)) - 1);
}

// A hash of a name's first and last eight bytes and its length, its letters' case made
// alike by setting bit 5 of every byte (which may join a few other bytes too: samename
// tells them apart).
std::uint32_t hashof(const unsigned char* name, std::size_t length) {
  constexpr std::uint64_t CASE_BITS = 0x2020202020202020u;
  std::uint64_t h = (load8(name, length) | CASE_BITS) * 0x9e3779b97f4a7c15u;
  if (length > 8) h ^= (load8(name + length - 8, 8) | CASE_BITS) * 0xc2b2ae3d27d4eb4fu;
  h ^= length;
  return static_cast<std::uint32_t>(h >> 32);
}

bool samename(const unsigned char* a, const unsigned char* b, std::size_t length) {
  if (sameshort(a, b, length)) return true;
  bool trail = false;
  for (std::size_t i = 0; i < length; ++i) {
    if (foldedbyte(a, i, trail) != foldedbyte(b, i, trail)) return false;
    trail = !trail && a[i] >= 0x80;
  }
  return true;
}

std::string romanized(const unsigned char* name, std::size_t length, bool* korean) {
  std::string form;
  *korean = false;
  for (std::size_t i = 0; i < length;) {
    if (name[i] >= 0x80 && i + 1 < length) {
      char latin[SYLLABLE_LATIN_MAX + COPY_SLACK];
      form.append(latin, static_cast<std::size_t>(romanize(latin, name[i], name[i + 1]) - latin));
      *korean = true;
      i += 2;
    } else {
      form += static_cast<char>(name[i++]);
    }
  }
  return form;
}

void growslots() {
  std::vector<int> old(slots.size() < 64 ? 128 : slots.size() * 2, -1);
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < programnames.size(); ++i) {
    const ProgramName& n = programnames[i];
    std::size_t slot = hashof(n.firstuse, n.length) & mask;
    while (slots[slot] >= 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<int>(i);
  }
}

constexpr char SIGN_CHARS[] = {'!', '$', '%', '#'};

// The keyword or reserved word a form reads as, alone or with one of its signs; empty for
// none.
std::string keywordclash(const std::string& form, unsigned signs) {
  if (isreserved(form)) return form;
  for (int s = 0; s < 4; ++s) {
    if ((signs & (SIGN_SINGLE << s)) == 0) continue;
    const std::string signed_ = form + SIGN_CHARS[s];
    if (isreserved(signed_)) return signed_;
  }
  return std::string();
}

std::string capitals(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// A form's letters and digits, beginning with a letter.
std::string lettersanddigits(const std::string& form) {
  std::string s;
  for (char c : form) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) s += c;
  }
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) s.insert(0, "X");
  return s;
}

struct Planner {
  bool defaulttypes;
  std::unordered_set<std::string> taken;  // every form of the program, folded
  std::unordered_map<std::string, std::vector<int>> keepers;  // names keeping their form
  std::unordered_map<std::string, int> nextnumber;            // per new form's stem

  void settle(int i) {
    ProgramName& n = programnames[i];
    if (namesettings.renameunderscores && n.specified.find('_') != std::string::npos) {
      n.clash = CLASH_UNDERSCORE;
      return;
    }
    if (!keywordclash(n.specified, n.signs).empty()) {
      n.clash = CLASH_KEYWORD;
      return;
    }
    std::vector<int>& same = keepers[folded(n.specified)];
    for (int j : same) {
      if (signsmeet(n.signs, programnames[j].signs, defaulttypes)) {
        n.clash = CLASH_NAME;
        n.other = j;
        return;
      }
    }
    same.push_back(i);
  }

  bool isfree(const std::string& form, unsigned signs) const {
    return taken.count(folded(form)) == 0 && keywordclash(form, signs).empty();
  }

  std::string newform(const ProgramName& n) {
    const std::string stem = lettersanddigits(n.specified);
    std::string form = stem;
    if (stem == n.specified || !isfree(stem, n.signs)) {
      int& number = nextnumber.try_emplace(folded(stem), 2).first->second;
      do {
        form = stem + std::to_string(number++);
      } while (!isfree(form, n.signs));
    }
    taken.insert(folded(form));
    return form;
  }
};

}  // namespace

void addreservedwords(const std::vector<std::string_view>& words) {
  for (std::string_view w : words) reservedwords.insert(folded(w));
}

void clearreservedwords() {
  reservedwords.clear();
}

bool isreserved(std::string_view form) {
  return isenglishkeyword(form) || (!reservedwords.empty() && reservedwords.count(folded(form)) != 0);
}

unsigned signof(unsigned char last) {
  switch (last) {
    case '!':
      return SIGN_SINGLE;
    case '$':
      return SIGN_STRING;
    case '%':
      return SIGN_INTEGER;
    case '#':
      return SIGN_DOUBLE;
    default:
      return SIGN_NONE;
  }
}

bool signsmeet(unsigned a, unsigned b, bool defaulttypes) {
  constexpr unsigned ALL = SIGN_NONE | SIGN_SINGLE | SIGN_STRING | SIGN_INTEGER | SIGN_DOUBLE;
  // Without a DEF statement a name without a sign is single precision; with one it may
  // be of any type.
  const auto widen = [defaulttypes](unsigned s) {
    if ((s & SIGN_NONE) == 0) return s;
    return defaulttypes ? ALL : s | SIGN_SINGLE;
  };
  return (widen(a) & widen(b) & ~SIGN_NONE) != 0;
}

void clearnames() {
  programnames.clear();
  std::fill(slots.begin(), slots.end(), -1);
}

int usename(const unsigned char* token, std::size_t n) {
  std::size_t length;
  const unsigned sign = splitsign(token, n, &length);
  if (programnames.size() * 2 >= slots.size()) growslots();
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = hashof(token, length) & mask;
  for (; slots[slot] >= 0; slot = (slot + 1) & mask) {
    ProgramName& name = programnames[slots[slot]];
    if (name.length == length && samename(name.firstuse, token, length)) {
      name.signs |= sign;
      return slots[slot];
    }
  }
  ProgramName name{token, length, {}, sign, false, CLASH_NONE, -1, {}};
  name.specified = romanized(token, length, &name.korean);
  slots[slot] = static_cast<int>(programnames.size());
  programnames.push_back(std::move(name));
  return slots[slot];
}

void plannames(bool defaulttypes) {
  Planner plan{defaulttypes, {}, {}, {}};
  for (ProgramName& n : programnames) {
    n.clash = CLASH_NONE;
    n.other = -1;
    n.renamed.clear();
    plan.taken.insert(folded(n.specified));
  }
  // English names keep their form before any Korean name is given one.
  for (std::size_t i = 0; i < programnames.size(); ++i) {
    if (!programnames[i].korean) plan.settle(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < programnames.size(); ++i) {
    if (programnames[i].korean) plan.settle(static_cast<int>(i));
  }
  for (ProgramName& n : programnames) {
    if (n.clash != CLASH_NONE) n.renamed = plan.newform(n);
  }
}

std::vector<NameChange> namechanges() {
  // The names stand in order of first use, so one walk over the text finds every place.
  std::vector<TextPosition> places;
  places.reserve(programnames.size());
  TextWalk walk;
  for (const ProgramName& n : programnames) places.push_back(walk.to(n.firstuse));
  std::vector<NameChange> changes;
  for (std::size_t i = 0; i < programnames.size(); ++i) {
    const ProgramName& n = programnames[i];
    if (n.clash == CLASH_NONE) continue;
    NameChange c{std::string(reinterpret_cast<const char*>(n.firstuse), n.length),
                 n.specified, n.renamed, places[i].line, places[i].column, n.clash, {}, 0, 0};
    if (n.clash == CLASH_KEYWORD) c.other = capitals(keywordclash(n.specified, n.signs));
    if (n.other >= 0) {
      const ProgramName& o = programnames[n.other];
      c.other.assign(reinterpret_cast<const char*>(o.firstuse), o.length);
      c.otherline = places[n.other].line;
      c.othercolumn = places[n.other].column;
    }
    changes.push_back(std::move(c));
  }
  return changes;
}
