// The key script read and parsed: key names, strings, snaps and waits.
#include "pc/frontend/keyscript.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "i18n/format.h"
#include "i18n/i18n.h"
#include "i18n/printable.h"

namespace {

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Skips blanks and comments; false at the end.
  bool next() {
    for (;;) {
      while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ < text_.size() && text_[pos_] == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      return pos_ < text_.size();
    }
  }
  bool atquote() const { return text_[pos_] == '"'; }
  // The string after an opening quote; false when the line ends first.
  bool quoted(std::string_view* s) {
    const std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') ++pos_;
    if (pos_ >= text_.size() || text_[pos_] != '"') return false;
    *s = text_.substr(start, pos_ - start);
    ++pos_;
    return true;
  }
  std::string_view word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
           text_[pos_] != '#')
      ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // The next word on the same line, or an empty view.
  std::string_view argument() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '#') return {};
    return word();
  }
  int line() const { return line_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

bool fail(std::string* error, int line, const std::string& what) {
  /* TRANSLATORS: a fault of the key script: its line number, then what is wrong there. */
  *error = i18n::format(_("line %d: %s"), line, what.c_str());
  return false;
}

// A name as the message quotes it: at most kMaxQuotedName characters (UTF-8 sequences kept
// whole), so a mistyped megabyte does not come back as a megabyte, with its control characters
// escaped.
std::string quotedname(std::string_view w) {
  std::size_t chars = 0, end = 0;
  for (; end < w.size(); ++end) {
    const auto c = static_cast<unsigned char>(w[end]);
    if ((c & 0xc0) != 0x80 && chars++ == kMaxQuotedName) break;
  }
  return "\"" + printable(w.substr(0, end)) + (end < w.size() ? "...\"" : "\"");
}

}  // namespace

bool ScriptBytes::add(std::string_view chunk, std::string* error) {
  if (chunk.size() > kMaxScriptBytes - text_.size())
    return fail(error, line_,
                i18n::format(_("the script goes on beyond %zu MB"), kMaxScriptBytes >> 20));
  for (const char c : chunk) {
    if (c == '\0') return fail(error, line_, _("a NUL byte; a key script is text"));
    if (c == '\n') {
      ++line_;
      linelength_ = 0;
    } else if (++linelength_ > kMaxScriptLine) {
      return fail(error, line_, i18n::format(_("a line longer than %zu bytes"), kMaxScriptLine));
    }
  }
  text_.append(chunk);
  return true;
}

bool parsekeyscript(std::string_view text, std::vector<ScriptItem>* items, std::string* error) {
  if (ScriptBytes bytes; !bytes.add(text, error)) return false;
  std::vector<ScriptItem> out;
  Lexer lex(text);
  while (lex.next()) {
    const int line = lex.line();
    if (lex.atquote()) {
      std::string_view s;
      if (!lex.quoted(&s)) return fail(error, line, _("string without its closing quote"));
      std::vector<PcKey> keys;
      if (!typedkeys(s, &keys))
        return fail(error, line,
                    _("string with a character that has no key (only ASCII and Hangul)"));
      for (const PcKey& k : keys) out.push_back({ScriptItem::key, k, {}, 0, line});
      continue;
    }
    const std::string_view w = lex.word();
    if (w == "snap") {
      const std::string_view path = lex.argument();
      if (path.empty()) return fail(error, line, _("snap needs a file name"));
      out.push_back({ScriptItem::snap, {}, std::string(path), 0, line});
    } else if (w == "wait") {
      const std::string_view ms = lex.argument();
      uint32_t v = 0;
      const auto r = std::from_chars(ms.data(), ms.data() + ms.size(), v);
      if (ms.empty() || r.ec != std::errc() || r.ptr != ms.data() + ms.size())
        return fail(error, line, _("wait needs a number of milliseconds"));
      out.push_back({ScriptItem::wait, {}, {}, v, line});
    } else if (samekeyname(w, "Ctrl-Break")) {
      out.push_back({ScriptItem::ctrlbreak, {}, {}, 0, line});
    } else if (const auto k = namedkey(w)) {
      out.push_back({ScriptItem::key, *k, {}, 0, line});
    } else {
      return fail(error, line, i18n::format(_("unknown key name %s"), quotedname(w).c_str()));
    }
  }
  *items = std::move(out);
  return true;
}
