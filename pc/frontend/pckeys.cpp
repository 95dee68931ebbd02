// PC key words by key name and for typed characters.
#include "pc/frontend/pckeys.h"

#include <array>
#include <cctype>

#include "johab/literal.h"

namespace {

// Scan codes of the printable characters 20h-7Eh on a US keyboard (shifted characters share
// their key's code).
constexpr std::array<uint8_t, 95> printablescan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0a, 0x0b, 0x09, 0x0d, 0x33, 0x0c, 0x34, 0x35,  // ()*+,-./
    0x0b, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0a, 0x27, 0x27, 0x33, 0x0d, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1f, 0x14, 0x16, 0x2f, 0x11,  // PQRSTUVW
    0x2d, 0x15, 0x2c, 0x1a, 0x2b, 0x1b, 0x07, 0x0c,  // XYZ[\]^_
    0x29, 0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1f, 0x14, 0x16, 0x2f, 0x11,  // pqrstuvw
    0x2d, 0x15, 0x2c, 0x1a, 0x2b, 0x1b, 0x29,        // xyz{|}~
};

struct Named {
  const char* name;
  PcKey key;
};
// Searched from the top by namedkey; the control letters and function keys are worked out there
// instead of being listed.
constexpr Named namedkeys[] = {
    {"Enter", pckey::enter},
    {"Esc", pckey::esc},
    {"Up", pckey::up},
    {"Down", pckey::down},
    {"Left", pckey::left},
    {"Right", pckey::right},
    {"Home", pckey::home},
    {"End", pckey::end},
    {"Ins", pckey::ins},
    {"Del", pckey::del},
    {"Backspace", pckey::backspace},
    {"Tab", pckey::tab},
    {"Space", {0x39, 0x20}},
};

}  // namespace

bool samekeyname(std::string_view a, std::string_view b) {
  // Besides being quick, this keeps b[i] within bounds in the loop, which counts by the length of
  // a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<PcKey> asciikey(char c) {
  // These four lie below 20h and would be turned away by the range check further down, so they
  // come first. A line feed is not among them and has no key.
  switch (c) {
    case '\r':
      return pckey::enter;
    case '\t':
      return pckey::tab;
    case '\b':
      return pckey::backspace;
    case 0x1b:
      return pckey::esc;
    default:
      break;
  }
  // Where char is signed, bytes from 80h up are negative and fail the first test; where it is
  // unsigned they fail the second. The index below therefore stays within 0 to 94: 'a' is 61h -
  // 20h = 65, which gives 1Eh.
  if (c < 0x20 || c > 0x7e) return std::nullopt;
  return PcKey{printablescan[c - 0x20], static_cast<uint8_t>(c)};
}

std::optional<PcKey> namedkey(std::string_view name) {
  for (const Named& n : namedkeys)
    if (samekeyname(name, n.name)) return n.key;
  // The exact length keeps longer names such as Ctrl-Break out.
  if (name.size() == 6 && samekeyname(name.substr(0, 5), "Ctrl-") &&
      std::isalpha(static_cast<unsigned char>(name[5]))) {
    // The low five bits of a capital letter are its control code: 'Y' is 59h and gives 19h. The
    // scan code is that of the plain letter.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[5])));
    return PcKey{printablescan[letter - 0x20], static_cast<uint8_t>(letter & 0x1f)};
  }
  if ((name.size() == 2 || name.size() == 3) && (name[0] == 'F' || name[0] == 'f')) {
    const std::string_view digits = name.substr(1);
    // Anything but 1 to 9 or 10 gives 0, so F0, F11 and F01 are unknown names.
    const int n = digits == "10"                                               ? 10
                  : digits.size() == 1 && digits[0] >= '1' && digits[0] <= '9' ? digits[0] - '0'
                                                                               : 0;
    if (n) return pckey::function(n);
  }
  return std::nullopt;
}

bool typedkeys(std::string_view utf8, std::vector<PcKey>* keys) {
  // Collected apart and appended only at the end, so that a character without a key leaves the
  // caller's list as it was.
  std::vector<PcKey> out;
  // The loop has no step of its own: decodeutf8 moves i past the character it reads.
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = johab::decodeutf8(utf8, i);
    if (c < 0x80) {
      const auto k = asciikey(static_cast<char>(c));
      if (!k) return false;
      out.push_back(*k);
      continue;
    }
    // A code of 0 means that the character has no Johab form. The syllable 한 has the code D065h
    // and becomes two keys, D0h and then 65h.
    const uint16_t code = johab::codeof(c);
    if (code == 0) return false;
    out.push_back({0, static_cast<uint8_t>(code >> 8)});
    out.push_back({0, static_cast<uint8_t>(code & 0xff)});
  }
  keys->insert(keys->end(), out.begin(), out.end());
  return true;
}
