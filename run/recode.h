#pragma once
// Text between the user's codeset and CP949 as it streams through a filter run: input typed
// or piped in the locale's code goes to PC-BASIC in CP949 with each lone LF made the CR that
// PC-BASIC takes for Enter; its output comes back in the locale's code. A character cut by
// the end of a read waits for the rest; a byte that is no character in its code becomes "?".

#include <iconv.h>

#include <string>
#include <string_view>

class Recoder {
 public:
  // From `from` to `to` (iconv's names); the same code, or a codeset that holds no Korean
  // (the C locale's ASCII), passes the bytes through.
  Recoder(const std::string& from, const std::string& to);
  ~Recoder();
  Recoder(const Recoder&) = delete;
  Recoder& operator=(const Recoder&) = delete;

  // The converted form of what can be converted so far.
  std::string feed(std::string_view bytes);
  // What is left at the end (an incomplete character, as "?").
  std::string finish();

 private:
  iconv_t handle_;
  std::string pending_;
};

// The iconv name of the locale's codeset, or empty when it holds no Korean and the bytes
// are to pass as they are: "UTF-8", "CP949" (EUC-KR and UHC are read as CP949, which holds
// them), "JOHAB".
std::string koreancodeset(const std::string& codeset);

// Input for PC-BASIC: a LF that follows no CR becomes CR. `aftercr` carries the last byte's
// state from one piece to the next.
std::string entersforbasic(std::string_view bytes, bool* aftercr);
