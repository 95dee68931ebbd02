// Templates filled by name.
#include "tools/editorgen/fill.h"

// Substitutes named values into a template in one pass from left to right, and escapes text for
// JSON or XML. Escaping is a separate step to be applied to the values beforehand, since the fill
// copies them verbatim and does not scan them for further names.
bool filltemplate(const std::string& text, const std::map<std::string, std::string>& values,
                  std::string* out, std::string* missing) {
  out->clear();
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find('@', at);
    const std::size_t close = open == std::string::npos ? open : text.find('@', open + 1);
    if (close == std::string::npos) break;
    const std::string name = text.substr(open + 1, close - open - 1);
    const bool isname =
        !name.empty() &&
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
    // Only the first @ is consumed, since the second may open a real name: in "a@b @X@" the
    // candidate "b " is rejected and @X@ is still found.
    if (!isname) {  // an @ of the file's own text
      out->append(text, at, open + 1 - at);
      at = open + 1;
      continue;
    }
    const auto value = values.find(name);
    if (value == values.end()) {
      *missing = name;
      return false;
    }
    out->append(text, at, open - at);
    out->append(value->second);
    at = close + 1;
  }
  out->append(text, at, std::string::npos);
  return true;
}

std::string jsonescaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string xmlescaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
