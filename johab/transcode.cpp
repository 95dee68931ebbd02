// Whole texts converted between UTF-8 and Johab, with the place of the first failure.
#include "johab/transcode.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "i18n/mark.h"
#include "johab/codecdetail.h"
#include "johab/fields.h"
#include "johab/kstable.h"

namespace johab {
namespace {

using detail::asciirun;
using detail::fail;
using detail::locate;

// Decodes at a copy of i and returns how far it moved, so the caller's index stays put. locate
// takes this as its step through UTF-8 text, where toutf8 passes charwidth for Johab.
std::size_t utf8width(std::string_view s, std::size_t i) {
  std::size_t j = i;
  decodeutf8(s, j);
  return j - i;
}

// The output is written through a pointer into a string sized for the longest result the
// rest of the text can give.
struct Writer {
  std::string& out;
  // Bytes of out that hold converted text. out.size() runs ahead of it until finish() cuts the
  // string back, so each return path has to call finish().
  std::size_t used = 0;

  char* at() { return out.data() + used; }
  // Makes at least n bytes writable after used. With a size of 16, used 10 and n 9, only 6 are
  // free, so the string grows to 10 + 9 + 8 = 27. Growing may move the buffer: take at() again
  // after this call.
  void room(std::size_t n) {
    if (out.size() - used < n) out.resize(used + n + out.size() / 2);
  }
  void finish() { out.resize(used); }
};

// The Johab codes of the 11,172 syllables, the bulk of a Korean text, looked up rather
// than composed.
constexpr std::array<uint16_t, lastsyllable - firstsyllable + 1> SYLLABLE_CODES = [] {
  std::array<uint16_t, lastsyllable - firstsyllable + 1> codes{};
  // Indexed by distance from the first syllable, so U+AC00 is entry 0.
  for (char32_t c = firstsyllable; c <= lastsyllable; ++c) codes[c - firstsyllable] = codeof(c);
  return codes;
}();

// A syllable's three UTF-8 bytes at text[i], or 0.
uint16_t syllableat(std::string_view text, std::size_t i) {
  // Also ends the caller's run of syllables when i has reached the end of the text.
  if (i + 3 > text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[i]), b1 = static_cast<unsigned char>(text[i + 1]),
             b2 = static_cast<unsigned char>(text[i + 2]);
  if ((b0 & 0xf0) != 0xe0 || (b1 & 0xc0) != 0x80 || (b2 & 0xc0) != 0x80) return 0;
  // ED 95 9C gives D000h | 540h | 1Ch = U+D55C. Three-byte characters outside the syllable range
  // yield 0 and are left to the general path.
  const char32_t c = (b0 & 0x0fu) << 12 | (b1 & 0x3fu) << 6 | (b2 & 0x3fu);
  return c >= firstsyllable && c <= lastsyllable ? SYLLABLE_CODES[c - firstsyllable] : 0;
}

}  // namespace

// Each pass copies a run of ASCII, then takes either a run of syllables or one other character.
// *length is set on success and on both failures, so the caller knows how much of out is filled.
bool fromutf8(std::string_view utf8, char* out, std::size_t* length, Failure* failure) {
  char* o = out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t ascii = asciirun(utf8, i, o);
    i += ascii;
    o += ascii;
    if (i == utf8.size()) break;
    // Korean words are runs of syllables: taken in one loop.
    if (uint16_t code = syllableat(utf8, i)) {
      do {
        o[0] = static_cast<char>(code >> 8);
        o[1] = static_cast<char>(code & 0xff);
        o += 2;
        i += 3;
      } while ((code = syllableat(utf8, i)) != 0);
      continue;
    }
    // decodeutf8 moves i past the character, while a failure has to report where it began.
    const std::size_t start = i;
    const char32_t c = decodeutf8(utf8, i);
    if (c == badutf8) {
      *length = static_cast<std::size_t>(o - out);
      fail(failure, FailureKind::invalidutf8, start);
      // locate works from the offset that fail has just stored, so it comes second, and it takes a
      // reference, hence the null test.
      if (failure) locate(utf8, *failure, utf8width);
      return false;
    }
    // Jamo by arithmetic, symbols and hanja from the table: a code is never longer than the
    // character's UTF-8.
    const uint16_t code = codeof(c) ? codeof(c) : kstable::johabcode(c);
    if (code == 0) {
      *length = static_cast<std::size_t>(o - out);
      fail(failure, FailureKind::nojohabform, start);
      if (failure) {
        failure->character = c;
        locate(utf8, *failure, utf8width);
      }
      return false;
    }
    o[0] = static_cast<char>(code >> 8);
    o[1] = static_cast<char>(code & 0xff);
    o += 2;
  }
  *length = static_cast<std::size_t>(o - out);
  return true;
}

bool fromutf8(std::string_view utf8, std::string& out, Failure* failure) {
  // The lambda picks the overload that writes to a caller's buffer, since the bare name would be
  // ambiguous.
  return detail::intostring(
      utf8, out, failure,
      [](std::string_view t, char* o, std::size_t* n, Failure* f) { return fromutf8(t, o, n, f); });
}

bool toutf8(std::string_view text, std::string& out, Failure* failure) {
  // A two-byte character becomes at most three bytes of UTF-8.
  out.resize(text.size() + text.size() / 2 + 16);
  Writer w{out};
  for (std::size_t i = 0; i < text.size();) {
    // Reserved once per pass, so the loops below write without checking. With 5 bytes left this
    // asks for 9: two pairs give at most 6, and an odd ASCII byte 1 more.
    w.room((text.size() - i) / 2 * 3 + 3);  // what the rest can become
    const std::size_t ascii = asciirun(text, i, w.at());
    i += ascii;
    w.used += ascii;
    if (i == text.size()) break;
    const auto lead = static_cast<unsigned char>(text[i]);
    // A lead byte with no second byte. finish() trims the spare room so that out holds just the
    // text converted so far.
    if (i + 1 >= text.size()) {
      w.finish();
      fail(failure, FailureKind::incompletejohab, i);
      if (failure) locate(text, *failure, charwidth);
      return false;
    }
    const auto code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(text[i + 1]));
    if (char32_t c = syllableof(code)) {
      // Korean words are runs of syllables: taken in one loop.
      char* o = w.at();
      for (;;) {
        // Syllables lie in U+AC00..U+D7A3, so the three-byte form fits each one.
        o[0] = static_cast<char>(0xe0 | c >> 12);
        o[1] = static_cast<char>(0x80 | (c >> 6 & 0x3f));
        o[2] = static_cast<char>(0x80 | (c & 0x3f));
        o += 3;
        // Goes on only if a whole pair follows and its lead is not ASCII. On leaving, i still
        // stands on the last syllable converted, and the shared i += 2 below steps past it. Three
        // syllables in 6 bytes stop at i = 4 with 9 bytes written.
        if (i + 3 >= text.size() || static_cast<unsigned char>(text[i + 2]) < 0x80) break;
        c = syllableof(static_cast<uint16_t>(static_cast<unsigned char>(text[i + 2]) << 8 |
                                             static_cast<unsigned char>(text[i + 3])));
        // Not a syllable: the next pass tries the pair as a symbol or hanja, or reports it.
        if (c == 0) break;
        i += 2;
      }
      w.used = static_cast<std::size_t>(o - out.data());
    } else if (const char32_t symbol = kstable::johabcharacter(code)) {
      w.used += detail::pututf8(symbol, w.at());
    } else {
      w.finish();
      fail(failure, FailureKind::invalidjohab, i);
      if (failure) {
        failure->code = code;
        locate(text, *failure, charwidth);
      }
      return false;
    }
    i += 2;
  }
  w.finish();
  return true;
}

std::string describe(const Failure& f, Translation translation) {
  // Without a translation the English text is used as it stands. A translated format must keep the
  // same conversions in the same order, because the arguments are fixed here.
  const auto text = [translation](const char* english) {
    return translation != nullptr ? translation(english) : english;
  };
  char where[128];
  std::snprintf(where, sizeof where, text(N_("line %zu, column %zu: ")), f.line, f.column);
  char what[192] = "";
  switch (f.kind) {
    case FailureKind::none:
      // Returns the bare word, without the line and column prefix.
      return text(N_("converted"));
    case FailureKind::invalidutf8:
      // Messages without arguments go through "%s", so a percent sign in a translation is printed
      // as it is.
      std::snprintf(what, sizeof what, "%s", text(N_("not valid UTF-8")));
      break;
    case FailureKind::nojohabform:
      // Four digits is the minimum: U+1F600 prints all five.
      std::snprintf(what, sizeof what, text(N_("U+%04X has no Johab form")),
                    static_cast<unsigned>(f.character));
      break;
    case FailureKind::invalidjohab:
      std::snprintf(what, sizeof what, text(N_("Johab code %04X stands for no character")),
                    static_cast<unsigned>(f.code));
      break;
    case FailureKind::incompletejohab:
      std::snprintf(what, sizeof what, "%s", text(N_("incomplete Johab character at the end")));
      break;
    case FailureKind::invalidcp949:
      std::snprintf(what, sizeof what, text(N_("CP949 code %04X stands for no character")),
                    static_cast<unsigned>(f.code));
      break;
    case FailureKind::nocp949form:
      std::snprintf(what, sizeof what, text(N_("U+%04X has no CP949 form")),
                    static_cast<unsigned>(f.character));
      break;
    case FailureKind::incompletecp949:
      std::snprintf(what, sizeof what, "%s", text(N_("incomplete CP949 character at the end")));
      break;
  }
  return std::string(where) + what;
}

// For a caller that found the failure itself. character and code are not filled in here, so a kind
// whose message prints one of them needs it set before describe.
Failure utf8failureat(std::string_view utf8, std::size_t offset, FailureKind kind) {
  Failure failure;
  fail(&failure, kind, offset);
  locate(utf8, failure, utf8width);
  return failure;
}

bool isvalidutf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    // decodeutf8 also advances i past the character. An empty text counts as valid.
    if (decodeutf8(text, i) == badutf8) return false;
  }
  return true;
}

}  // namespace johab
