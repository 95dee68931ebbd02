#pragma once
// Keys as the BIOS keyboard stores them: a scan code of the PC keyboard (set 1, as INT 16h
// function 00h reports it) and an ASCII byte, 0 for keys that have none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PcKey {
  uint8_t scan;
  uint8_t ascii;
  bool operator==(const PcKey&) const = default;
};

// The key words of the keys that type no printable character, for the key script's names
// and the window's keyboard alike.
namespace pckey {
inline constexpr PcKey enter{0x1c, 0x0d}, esc{0x01, 0x1b}, backspace{0x0e, 0x08}, tab{0x0f, 0x09};
inline constexpr PcKey up{0x48, 0}, down{0x50, 0}, left{0x4b, 0}, right{0x4d, 0};
inline constexpr PcKey home{0x47, 0}, end{0x4f, 0}, pageup{0x49, 0}, pagedown{0x51, 0};
inline constexpr PcKey ins{0x52, 0}, del{0x53, 0};
// F1-F10.
constexpr PcKey function(int n) {
  return {static_cast<uint8_t>(0x3a + n), 0};
}
}  // namespace pckey

// A printable ASCII character with the scan code of its key on a US layout; nullopt for a
// byte that has no key (controls other than Enter, Tab, Backspace and Esc, bytes >= 127).
std::optional<PcKey> asciikey(char c);

// A key of the key script by name (Enter, Esc, Up, Down, Left, Right, Home, End, Ins, Del,
// Backspace, Tab, Space, F1-F10, Ctrl-A to Ctrl-Z), case-insensitive. Ctrl-Break is no key
// word and is not found here.
std::optional<PcKey> namedkey(std::string_view name);
// Key names compare without regard to ASCII case.
bool samekeyname(std::string_view a, std::string_view b);

// The keys that type UTF-8 text the way a resident Hangul keyboard driver delivers it: ASCII
// through asciikey, each Hangul syllable or jamo as the two bytes of its Johab code, first
// byte first, each with scan code 0. False (keys unchanged) when the text holds anything else.
bool typedkeys(std::string_view utf8, std::vector<PcKey>* keys);
