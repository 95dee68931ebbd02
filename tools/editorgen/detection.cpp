// The code detection rule as the editors' files carry it.
#include "tools/editorgen/detection.h"

#include <cstdio>
#include <cstring>

#include "convert/detect.h"
#include "convert/source.h"

// Reduces the detection code to a table and a word. The table asks both plausibility functions
// about each two-byte text from 80h 00h to FFh FFh and packs the answers into one digit; the
// verdict runs the whole detection on a file's bytes.
std::string pairfacts(std::string_view row_open, std::string_view row_close) {
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  for (int lead = 0x80; lead <= 0xff; ++lead) {
    out += row_open;
    for (int trail = 0; trail <= 0xff; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string_view text(pair, 2);
      const Plausibility johab = johabplausibility(text);
      const Plausibility cp949 = cp949plausibility(text);
      // A pair that decodes in both codes but is common only in Johab gives 1 + 2 + 4 = 7.
      const int facts = (johab.decodes ? 1 : 0) | (johab.common != 0 ? 2 : 0) |
                        (cp949.decodes ? 4 : 0) | (cp949.common != 0 ? 8 : 0);
      out += HEX[facts];
    }
    out += row_close;
  }
  return out;
}

std::string verdict(std::string_view bytes) {
  // Without an end mark find gives npos, and substr then takes the whole text.
  const std::size_t mark = bytes.find(static_cast<char>(END_MARK));
  const Detection d = detectcode(bytes.substr(0, mark));
  if (d.brokenutf8) return "broken-utf-8 " + std::to_string(d.broken);
  switch (d.code) {
    case CODE_UTF8:
      return "utf-8";
    case CODE_CP949:
      return "cp949";
    case CODE_JOHAB:
      break;
  }
  return "johab";
}
