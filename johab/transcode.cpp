#include "johab/transcode.h"

#include <iconv.h>

#include <cstdio>

#include "johab/fields.h"

namespace johab {
namespace {

// Modern syllables, jamo and ASCII follow from arithmetic (checked against iconv for every
// one of them); iconv is opened only for the rest: symbols, hanja and anything it refuses.
class Fallback {
 public:
  Fallback(const char* to, const char* from) : to_(to), from_(from) {}
  ~Fallback() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Fallback(const Fallback&) = delete;
  Fallback& operator=(const Fallback&) = delete;

  // Converts one whole character; false when iconv has no form for it.
  bool convert(std::string_view character, std::string& out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      cd_ = iconv_open(to_, from_);
      if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in = const_cast<char*>(character.data());
    std::size_t inleft = character.size();
    char* o = buffer;
    std::size_t outleft = sizeof buffer;
    if (iconv(cd_, &in, &inleft, &o, &outleft) == static_cast<std::size_t>(-1) || inleft != 0)
      return false;
    if (iconv(cd_, nullptr, nullptr, &o, &outleft) == static_cast<std::size_t>(-1)) return false;
    const std::size_t n = static_cast<std::size_t>(o - buffer);
    // A character that becomes ASCII (iconv turns the won sign into 5Ch) would come back
    // as something else: it has no form of its own.
    if (n == 0 || static_cast<unsigned char>(buffer[0]) < 0x80) return false;
    out.append(buffer, n);
    return true;
  }

 private:
  const char* to_;
  const char* from_;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// Fills in the line and column of the character at offset; `width` gives the length of
// the character that starts at a byte.
template <typename Width>
void locate(std::string_view text, Failure& f, Width width) {
  f.line = 1;
  std::size_t linestart = 0;
  for (std::size_t i = 0; i < f.offset; ++i)
    if (text[i] == '\n') ++f.line, linestart = i + 1;
  f.column = 1;
  for (std::size_t i = linestart; i < f.offset; i += width(text, i)) ++f.column;
}

bool fail(Failure* failure, FailureKind kind, std::size_t offset) {
  if (failure) {
    *failure = Failure{};
    failure->kind = kind;
    failure->offset = offset;
  }
  return false;
}

std::size_t utf8width(std::string_view s, std::size_t i) {
  std::size_t j = i;
  decodeutf8(s, j);
  return j - i;
}

std::size_t johabwidth(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) >= 0x80 && i + 1 < s.size() ? 2 : 1;
}

}  // namespace

bool fromutf8(std::string_view utf8, std::string& out, Failure* failure) {
  out.clear();
  out.reserve(utf8.size());
  Fallback fallback("JOHAB", "UTF-8");
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = decodeutf8(utf8, i);
    if (c == badutf8) {
      fail(failure, FailureKind::invalidutf8, start);
      if (failure) locate(utf8, *failure, utf8width);
      return false;
    }
    if (const uint16_t code = codeof(c)) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xff);
    } else if (!fallback.convert(utf8.substr(start, i - start), out)) {
      fail(failure, FailureKind::nojohabform, start);
      if (failure) {
        failure->character = c;
        locate(utf8, *failure, utf8width);
      }
      return false;
    }
  }
  return true;
}

bool toutf8(std::string_view text, std::string& out, Failure* failure) {
  out.clear();
  out.reserve(text.size() + text.size() / 2);
  Fallback fallback("UTF-8", "JOHAB");
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) {
      fail(failure, FailureKind::incompletejohab, i);
      if (failure) locate(text, *failure, johabwidth);
      return false;
    }
    const auto code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(text[i + 1]));
    if (const char32_t c = syllableof(code)) {
      out += static_cast<char>(0xe0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (!fallback.convert(text.substr(i, 2), out)) {
      fail(failure, FailureKind::invalidjohab, i);
      if (failure) {
        failure->code = code;
        locate(text, *failure, johabwidth);
      }
      return false;
    }
    i += 2;
  }
  return true;
}

std::string describe(const Failure& f) {
  char where[64];
  std::snprintf(where, sizeof where, "line %zu, column %zu: ", f.line, f.column);
  char what[64] = "";
  switch (f.kind) {
    case FailureKind::none:
      return "converted";
    case FailureKind::invalidutf8:
      std::snprintf(what, sizeof what, "not valid UTF-8");
      break;
    case FailureKind::nojohabform:
      std::snprintf(what, sizeof what, "U+%04X has no Johab form",
                    static_cast<unsigned>(f.character));
      break;
    case FailureKind::invalidjohab:
      std::snprintf(what, sizeof what, "Johab code %04X stands for no character",
                    static_cast<unsigned>(f.code));
      break;
    case FailureKind::incompletejohab:
      std::snprintf(what, sizeof what, "incomplete Johab character at the end");
      break;
  }
  return std::string(where) + what;
}

bool isvalidutf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (decodeutf8(text, i) == badutf8) return false;
  }
  return true;
}

}  // namespace johab
