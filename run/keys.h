#pragma once
// The terminal's bytes cut into keys. PC-BASIC's text interface takes all the bytes waiting
// at its terminal as one key: a syllable and the Enter that an input method sends after it
// in one write become one key that prints the Enter (as a note sign) instead of ending the
// line. Handed on one key at a time, each is a key of its own.

#include <string>
#include <string_view>

enum class KeyCode {
  single,  // one byte a character (ASCII, or a codeset without Korean)
  utf8,
  doublebyte,  // CP949 (EUC-KR) and Johab: a byte of 0x81 or above begins two
};

// The code the keys are cut by, from the iconv name koreancodeset gives ("" when none).
KeyCode keycodefor(const std::string& codeset);

class KeySplitter {
 public:
  explicit KeySplitter(KeyCode code) : code_(code) {}
  // Adds what the terminal sent.
  void feed(std::string_view bytes) { pending_.append(bytes); }
  // The next whole key, or empty when none is complete yet. An ESC that nothing follows
  // is the Esc key; one that begins an escape sequence waits for the whole sequence.
  std::string next();
  bool empty() const { return pending_.empty(); }

 private:
  std::size_t keylength() const;
  KeyCode code_;
  std::string pending_;
};
