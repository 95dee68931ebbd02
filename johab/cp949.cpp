// CP949 <-> Johab for whole texts: syllables and jamo by arithmetic, the rest through the
// table of symbols and hanja.
#include "johab/cp949.h"

#include "johab/codecdetail.h"
#include "johab/kstable.h"

namespace johab {
namespace {

using detail::asciirun;
using detail::fail;
using detail::locate;

// The arithmetic of syllables and jamo as two lookups, one for each way, indexed by the
// code less 8000h; 0 where arithmetic gives nothing (symbols, hanja, no character).
struct Arithmetic {
  std::array<uint16_t, 0x8000> johabofcp949{};
  std::array<uint16_t, 0x8000> cp949ofjohab{};
};

constexpr Arithmetic ARITHMETIC = [] {
  Arithmetic t;
  auto pair = [&t](uint16_t johabcode, uint16_t cp949code) {
    t.johabofcp949[cp949code - 0x8000] = johabcode;
    t.cp949ofjohab[johabcode - 0x8000] = cp949code;
  };
  for (char32_t c = firstsyllable; c <= lastsyllable; ++c) pair(codeof(c), cp949codeof(c));
  for (char32_t c = firstjamo; c <= lastjamo; ++c) pair(codeof(c), cp949codeof(c));
  return t;
}();

void put(char* o, uint16_t code) {
  o[0] = static_cast<char>(code >> 8);
  o[1] = static_cast<char>(code & 0xff);
}

// One way through the table: the character a pair stands for in one code, and the code of a
// character in the other (0 for none).
struct Table {
  char32_t (*character)(uint16_t code);
  uint16_t (*code)(char32_t c);
};
constexpr Table FROMCP949{kstable::cp949symbol, kstable::johabcode};
constexpr Table TOCP949{kstable::johabcharacter, kstable::cp949code};

// Both directions keep every character's length: ASCII is copied, a pair that arithmetic
// maps (`arithmetic` gives 0 for any other) is written at once, and the rest goes through
// the table. `refusal` names why a pair the table lacks has no form.
template <typename Arithmetic, typename Refusal>
bool pairwise(std::string_view text, char* out, std::size_t* length, Failure* failure,
              Table table, FailureKind incomplete, Arithmetic arithmetic, Refusal refusal) {
  char* o = out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const std::size_t ascii = asciirun(text, i, o);
    i += ascii;
    o += ascii;
    // Korean words are runs of pairs: taken in one loop.
    while (i + 1 < n && p[i] >= 0x80) {
      const uint16_t mapped = arithmetic(static_cast<uint16_t>(p[i] << 8 | p[i + 1]));
      if (mapped == 0) break;
      put(o, mapped);
      o += 2;
      i += 2;
    }
    if (i == n || p[i] < 0x80) continue;
    FailureKind kind = incomplete;
    uint16_t code = 0;
    char32_t c = 0;
    if (i + 1 < n) {
      code = static_cast<uint16_t>(p[i] << 8 | p[i + 1]);
      c = table.character(code);
      if (const uint16_t mapped = c != 0 ? table.code(c) : 0) {
        put(o, mapped);
        o += 2;
        i += 2;
        continue;
      }
      kind = refusal(c);
    }
    *length = static_cast<std::size_t>(o - out);
    fail(failure, kind, i);
    if (failure) {
      failure->character = c;
      failure->code = code;
      locate(text, *failure, charwidth);
    }
    return false;
  }
  *length = static_cast<std::size_t>(o - out);
  return true;
}

}  // namespace

bool fromcp949(std::string_view text, char* out, std::size_t* length, Failure* failure) {
  return pairwise(
      text, out, length, failure, FROMCP949, FailureKind::incompletecp949,
      [](uint16_t code) -> uint16_t {
        return code >= 0x8000 ? ARITHMETIC.johabofcp949[code - 0x8000] : 0;
      },
      [](char32_t c) { return c != 0 ? FailureKind::nojohabform : FailureKind::invalidcp949; });
}

bool fromcp949(std::string_view text, std::string& out, Failure* failure) {
  return detail::intostring(text, out, failure,
                            [](std::string_view t, char* o, std::size_t* n, Failure* f) {
                              return fromcp949(t, o, n, f);
                            });
}

bool tocp949(std::string_view text, std::string& out, Failure* failure) {
  return detail::intostring(
      text, out, failure, [](std::string_view t, char* o, std::size_t* n, Failure* f) {
        return pairwise(
            t, o, n, f, TOCP949, FailureKind::incompletejohab,
            [](uint16_t code) -> uint16_t {
              return code >= 0x8000 ? ARITHMETIC.cp949ofjohab[code - 0x8000] : 0;
            },
            [](char32_t c) {
              return c != 0 ? FailureKind::nocp949form : FailureKind::invalidjohab;
            });
      });
}

}  // namespace johab
