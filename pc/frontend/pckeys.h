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
