// Regular expressions in each editor's dialect.
#include "tools/editorgen/patterns.h"

#include <cstdio>
#include <map>
#include <memory>

namespace {

struct Syntax {
  std::string_view open, alt, close, optional;
};

constexpr Syntax VIM{"\\%(", "\\|", "\\)", "\\="};
constexpr Syntax PERL{"(?:", "|", ")", "?"};

const Syntax& syntaxof(Flavour f) {
  return f == Flavour::vim ? VIM : PERL;
}

bool isalnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A character of a word outside brackets. vim gives a meaning to a backslash before most
// punctuation, so only its few magic characters are escaped there.
std::string escaped(std::string_view ch, Flavour f) {
  const auto c = static_cast<unsigned char>(ch[0]);
  if (c >= 0x80 || isalnum(c) || c == '_') return std::string(ch);
  const std::string_view magic = f == Flavour::vim ? "\\/.*[]~^$" : "\\^$.|?*+()[]{}/";
  if (magic.find(ch[0]) == std::string_view::npos) return std::string(ch);
  return "\\" + std::string(ch);
}

// A byte inside brackets: letters and digits as they are, any other as a hex escape, which
// all three engines read inside brackets.
std::string inbrackets(unsigned char c) {
  if (isalnum(c)) return std::string(1, static_cast<char>(c));
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", c);
  return hex;
}

std::size_t utf8length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
}

struct Node {
  bool terminal = false;
  std::map<std::string, std::unique_ptr<Node>> next;  // by character, in byte order
};

std::string emit(const Node& node, const Syntax& s, Flavour f) {
  std::vector<std::string> parts;
  for (const auto& [ch, child] : node.next) parts.push_back(escaped(ch, f) + emit(*child, s, f));
  if (parts.empty()) return "";
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : std::string(s.alt)) + p;
  const bool single = parts.size() == 1 && !node.terminal;
  if (single) return joined;
  std::string group = std::string(s.open) + joined + std::string(s.close);
  return node.terminal ? group + std::string(s.optional) : group;
}

}  // namespace

std::string alternation(const std::vector<std::string>& words, Flavour flavour) {
  Node root;
  for (const std::string& word : words) {
    Node* node = &root;
    for (std::size_t i = 0; i < word.size();) {
      const std::size_t n = utf8length(static_cast<unsigned char>(word[i]));
      auto& child = node->next[word.substr(i, n)];
      if (!child) child = std::make_unique<Node>();
      node = child.get();
      i += n;
    }
    node->terminal = true;
  }
  return emit(root, syntaxof(flavour), flavour);
}

std::string characterclass(const ByteSet& set, Flavour) {
  const bool negated = set[0x80];
  std::string out = negated ? "[^" : "[";
  // No text an editor shows qmcnv holds a zero byte: it is left out.
  for (int c = 1; c < 0x80; ++c) {
    if (set[c] == negated) continue;
    // Runs of three or more bytes are written as ranges.
    int last = c;
    while (last + 1 < 0x80 && set[last + 1] != negated) ++last;
    out += inbrackets(static_cast<unsigned char>(c));
    if (last - c >= 2) {
      out += "-" + inbrackets(static_cast<unsigned char>(last));
    } else if (last > c) {
      out += inbrackets(static_cast<unsigned char>(last));
    }
    c = last;
  }
  return out + "]";
}

std::string literal(const ByteSet& set, Flavour flavour) {
  for (int c = 1; c < 0x80; ++c) {
    if (set[c]) return escaped(std::string(1, static_cast<char>(c)), flavour);
  }
  return "";
}

std::string notfollowedby(const ByteSet& set, Flavour flavour) {
  const std::string cls = characterclass(set, flavour);
  return flavour == Flavour::vim ? cls + "\\@!" : "(?!" + cls + ")";
}
