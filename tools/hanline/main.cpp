// hanline [options] OUT.png TEXT: draws TEXT (UTF-8, turned into Johab) with the display
// library into the modelled card and writes the picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "johab/transcode.h"
#include "tools/hanline/hanline.h"

namespace {

// Returns 2 so that main can end with it directly; status 1 is left for text that does not convert
// and a picture that cannot be written.
int usage() {
  std::fputs(
      "usage: hanline [options] OUT.png TEXT\n"
      "  --adapter vga|hercules  the modelled card (vga)\n"
      "  --fg N, --bg N          colours 0-15 (15, 1; bg also clears the screen)\n"
      "  --write-mode N          -1 opaque, 0-4 replace/XOR/OR/AND/replace (-1)\n"
      "  --han-style BITS        style byte for Korean glyphs: 1 dim, 2 mesh, 4 inverse,\n"
      "  --eng-style BITS        8 outline, 10h shadow, 20h bold, 40h underline (0)\n"
      "  --full                  the whole screen instead of the text rows\n",
      stderr);
  return 2;
}

// Base 0 takes decimal, 0x hexadecimal and leading-zero octal: "0x28" gives 40, "010" gives 8. An
// empty string is refused by *s, trailing characters by *end. A number too large for long is
// clamped by strtol and then fails the range. out is written even on failure, so use it only after
// true.
bool number(const char* s, long lo, long hi, long& out) {
  char* end;
  out = std::strtol(s, &end, 0);
  return *s && !*end && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  HanLineOptions o;
  int i = 1;
  // Options end at the first argument without "--", so in "--fg 7 a.png --x" the loop stops at
  // a.png and "--x" is the text.
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    const std::string opt = argv[i];
    if (opt == "--full") {
      o.fullscreen = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    // Taking the value here keeps the loop from reading it as an option.
    const char* v = argv[++i];
    long n;
    // A known option with a bad value matches no branch and ends in usage(), like an unknown one.
    // The ranges checked make the narrowing casts lossless.
    if (opt == "--adapter" && !std::strcmp(v, "vga"))
      o.card = VideoCard::vga;
    else if (opt == "--adapter" && !std::strcmp(v, "hercules"))
      o.card = VideoCard::hercules;
    else if (opt == "--fg" && number(v, 0, 15, n))
      o.fg = static_cast<int16_t>(n);
    else if (opt == "--bg" && number(v, 0, 15, n))
      o.bg = static_cast<int16_t>(n);
    else if (opt == "--write-mode" && number(v, -1, 4, n))
      o.writemode = static_cast<int16_t>(n);
    else if (opt == "--han-style" && number(v, 0, 0x7f, n))
      o.hanstyle = static_cast<uint8_t>(n);
    else if (opt == "--eng-style" && number(v, 0, 0x7f, n))
      o.engstyle = static_cast<uint8_t>(n);
    else
      return usage();
  }
  if (argc - i != 2) return usage();
  std::string text;
  johab::Failure failure;
  // Converted before anything is drawn, so a failure here leaves OUT.png untouched.
  if (!johab::fromutf8(argv[i + 1], text, &failure)) {
    std::fprintf(stderr, "hanline: %s\n", johab::describe(failure).c_str());
    return 1;
  }
  const ScreenPicture picture = hanline_render(text, o);
  if (!write_png(argv[i], picture)) {
    std::fprintf(stderr, "hanline: cannot write %s\n", argv[i]);
    return 1;
  }
  return 0;
}
