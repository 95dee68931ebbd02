#pragma once
// The Johab codes of Hangul text as Python's johab codec and glibc iconv give them, for tests
// that check our own conversion against implementations nobody here wrote.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace johaboracle {

inline std::string runcommand(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Codes of the code points first..last, in order, from Python (empty when it is missing).
inline std::vector<uint16_t> pythoncodes(char32_t first, char32_t last) {
  const std::string script =
      "import sys\n"
      "for c in range(" +
      std::to_string(first) + ", " + std::to_string(last + 1) +
      "):\n"
      "    b = chr(c).encode('johab')\n"
      "    sys.stdout.write('%02x%02x\\n' % (b[0], b[1]))\n";
  const std::string out = runcommand("python3 -c \"" + script + "\"");
  std::vector<uint16_t> codes;
  for (size_t i = 0; i + 4 < out.size() + 1; i += 5)
    codes.push_back(static_cast<uint16_t>(std::stoul(out.substr(i, 4), nullptr, 16)));
  return codes;
}

inline void appendutf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xc0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    s += static_cast<char>(0xe0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    s += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The same codes from glibc iconv, given the code points as one UTF-8 file.
inline std::vector<uint16_t> iconvcodes(char32_t first, char32_t last, const std::string& tmp) {
  std::string text;
  for (char32_t c = first; c <= last; ++c) appendutf8(text, c);
  if (FILE* f = fopen(tmp.c_str(), "wb")) {
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  const std::string out = runcommand("iconv -f UTF-8 -t JOHAB " + tmp);
  std::vector<uint16_t> codes;
  for (size_t i = 0; i + 1 < out.size(); i += 2)
    codes.push_back(static_cast<uint16_t>(static_cast<uint8_t>(out[i]) << 8 |
                                          static_cast<uint8_t>(out[i + 1])));
  return codes;
}

}  // namespace johaboracle
