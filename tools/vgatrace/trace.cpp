// The trace replayer: commands parsed and run against the modelled card.
#include "tools/vgatrace/trace.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios/video.h"
#include "pc/cpu.h"
#include "pc/hw/hercules.h"
#include "pc/hw/memory.h"
#include "pc/hw/ports.h"
#include "pc/hw/vga.h"
#include "pc/picture/picture.h"

namespace {

// Replays a text trace, line by line, against video state that outlives any one command. run_trace
// resets the card, splits each line into words and hands them to a single Replayer, whose run
// picks a handler by the first word. A handler checks the word count, then its operands from left
// to right, and only then acts, so a malformed line changes nothing and prints only its error. The
// first false result ends the replay with 1, while the effects of earlier lines stay.
struct Address {
  uint16_t seg, off;
};

// digits is a minimum width, so wider values are not cut, and 0 means no padding: hex(0xff, 0)
// gives "ff".
std::string hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*x", digits, v);
  return buf;
}

std::optional<uint32_t> number(const std::string& s, uint32_t max) {
  std::string_view digits = s;
  // The prefix is dropped only when something follows it. A bare "0x" keeps its x, where parsing
  // stops early, and is rejected.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits.remove_prefix(2);
  // Eight hex digits always fit in 32 bits; longer input is refused even if it is only zero
  // padding.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t v = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
  // from_chars succeeds on a valid beginning, so the end pointer must be checked as well: "12g"
  // would otherwise pass as 12.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || v > max) return std::nullopt;
  return v;
}

std::optional<Address> address(const std::string& s) {
  // The first colon splits the word. A second one lands in the offset and fails there, as does an
  // empty half on either side.
  const size_t colon = s.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto seg = number(s.substr(0, colon), 0xffff);
  const auto off = number(s.substr(colon + 1), 0xffff);
  if (!seg || !off) return std::nullopt;
  return Address{static_cast<uint16_t>(*seg), static_cast<uint16_t>(*off)};
}

class Replayer {
 public:
  Replayer(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // Runs one line's words; false after reporting an error.
  bool run(const std::vector<std::string>& w) {
    // Needs at least one word; run_trace skips lines that have none.
    const std::string& cmd = w[0];
    if (cmd == "card") return card(w);
    if (cmd == "mode") return mode(w);
    if (cmd == "int10") return int10(w);
    if (cmd == "outb") return out(w, false);
    if (cmd == "outw") return out(w, true);
    if (cmd == "inb") return in(w);
    if (cmd == "rd") return read(w);
    if (cmd == "wr") return write(w);
    if (cmd == "dump") return dump(w);
    if (cmd == "png") return png(w);
    return fail("unknown command '" + cmd + "'");
  }

  int line = 0;

 private:
  // Returns false in every case, so a handler can report and stop with one return statement.
  bool fail(const std::string& what) {
    err_ << "vgatrace: line " << line << ": " << what << "\n";
    return false;
  }
  bool usage(const std::vector<std::string>& w, size_t min, size_t max, const char* form) {
    if (w.size() - 1 < min || w.size() - 1 > max) return fail("'" + w[0] + "' takes " + form);
    return true;
  }
  // Reports the failure itself, so callers just return false; calling fail again would print a
  // second message for the same line.
  std::optional<uint32_t> arg(const std::string& s, uint32_t max) {
    const auto v = number(s, max);
    if (!v) fail("bad number '" + s + "' (hex, at most " + hex(max, 0) + ")");
    return v;
  }
  std::optional<Address> addr(const std::string& s) {
    const auto a = address(s);
    if (!a) fail("bad address '" + s + "' (SEG:OFF in hex)");
    return a;
  }

  bool card(const std::vector<std::string>& w) {
    if (!usage(w, 1, 1, "vga or hercules")) return false;
    if (w[1] == "vga")
      video_reset(VideoCard::vga);
    else if (w[1] == "hercules")
      video_reset(VideoCard::hercules);
    else
      return fail("unknown card '" + w[1] + "' (vga or hercules)");
    return true;
  }

  bool mode(const std::vector<std::string>& w) {
    if (!usage(w, 1, 1, "MODE")) return false;
    // The limit of ff keeps AH at zero: "mode 12" passes AX = 0012. The returned registers are
    // dropped, so nothing is printed.
    const auto m = arg(w[1], 0xff);
    if (!m) return false;
    ::int10(static_cast<uint16_t>(*m));
    return true;
  }

  bool int10(const std::vector<std::string>& w) {
    if (!usage(w, 1, 4, "AX [BX CX DX]")) return false;
    // Registers left off the line go in as zero. The usage limit of four operands keeps i - 1
    // within this array.
    uint16_t v[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < w.size(); ++i) {
      const auto n = arg(w[i], 0xffff);
      if (!n) return false;
      v[i - 1] = static_cast<uint16_t>(*n);
    }
    // The leading :: selects the BIOS function; without it the name would find this member.
    const Regs r = ::int10(v[0], v[1], v[2], v[3]);
    out_ << "ax=" << hex(r.ax, 4) << " bx=" << hex(r.bx, 4) << " cx=" << hex(r.cx, 4)
         << " dx=" << hex(r.dx, 4) << "\n";
    return true;
  }

  bool out(const std::vector<std::string>& w, bool word) {
    if (!usage(w, 2, 2, "PORT VALUE")) return false;
    const auto port = arg(w[1], 0xffff);
    // The value is parsed only after a good port, so a line with two bad numbers gives one
    // message.
    const auto value = port ? arg(w[2], word ? 0xffff : 0xff) : std::nullopt;
    if (!value) return false;
    if (word)
      outpw(static_cast<uint16_t>(*port), static_cast<uint16_t>(*value));
    else
      outp(static_cast<uint16_t>(*port), static_cast<uint8_t>(*value));
    return true;
  }

  bool in(const std::vector<std::string>& w) {
    if (!usage(w, 1, 1, "PORT")) return false;
    const auto port = arg(w[1], 0xffff);
    if (!port) return false;
    out_ << hex(inp(static_cast<uint16_t>(*port)), 2) << "\n";
    return true;
  }

  bool read(const std::vector<std::string>& w) {
    if (!usage(w, 1, 1, "SEG:OFF")) return false;
    const auto a = addr(w[1]);
    if (!a) return false;
    out_ << hex(peekb(a->seg, a->off), 2) << "\n";
    return true;
  }

  bool write(const std::vector<std::string>& w) {
    if (!usage(w, 2, 2, "SEG:OFF VALUE")) return false;
    const auto a = addr(w[1]);
    const auto v = a ? arg(w[2], 0xff) : std::nullopt;
    if (!v) return false;
    pokeb(a->seg, a->off, static_cast<uint8_t>(*v));
    return true;
  }

  bool dump(const std::vector<std::string>& w) {
    if (!usage(w, 2, 2, "SEG:OFF COUNT")) return false;
    const auto a = addr(w[1]);
    // The limit is inclusive, so a whole 64K can be dumped; a count of 0 prints the labels alone.
    const auto n = a ? arg(w[2], 0x10000) : std::nullopt;
    if (!n) return false;
    const uint32_t linear = pcmem::linear(a->seg, a->off);
    auto line_of = [&](const char* label, auto byte_at) {
      out_ << label << ":";
      for (uint32_t i = 0; i < *n; ++i) out_ << " " << hex(byte_at(i), 2);
      out_ << "\n";
    };
    // Unsigned subtraction wraps below the window, so one comparison tests both ends: 9ffff gives
    // ffffffff and fails, affff gives ffff and passes. The start address alone picks the branch
    // for the whole dump, whichever card is selected.
    if (linear - 0xa0000 < 0x10000) {
      for (int p = 0; p < 4; ++p) {
        const std::string label = "plane " + std::to_string(p);
        // The cast wraps the plane offset at 64K, so a dump running past ffff continues at 0000 of
        // the same plane.
        line_of(label.c_str(), [&](uint32_t i) {
          return vga_plane_byte(p, static_cast<uint16_t>(linear - 0xa0000 + i));
        });
      }
    } else if (linear - 0xb0000 < 0x10000) {
      line_of("page", [&](uint32_t i) { return herc.page[(linear - 0xb0000 + i) & 0xffff]; });
    } else {
      // The offset wraps within the segment instead of carrying into the next one.
      line_of("mem", [&](uint32_t i) { return peekb(a->seg, static_cast<uint16_t>(a->off + i)); });
    }
    return true;
  }

  bool png(const std::vector<std::string>& w) {
    // words splits at whitespace and cuts at '#', so a path can contain neither.
    if (w.size() != 2) return fail("'png' takes PATH");
    ScreenPicture p;
    capture_screen(p);
    if (!write_png(w[1].c_str(), p)) return fail("cannot write '" + w[1] + "'");
    return true;
  }

  std::ostream& out_;
  std::ostream& err_;
};

std::vector<std::string> words(const std::string& line) {
  // Without a '#', find returns npos and substr keeps the whole line. A line holding only a
  // comment yields no words.
  std::istringstream s(line.substr(0, line.find('#')));
  std::vector<std::string> w;
  for (std::string word; s >> word;) w.push_back(word);
  return w;
}

}  // namespace

int run_trace(std::istream& in, std::ostream& out, std::ostream& err) {
  // Gives each call the same starting card, even when several traces run in one process, as the
  // tests do.
  video_reset(VideoCard::vga);
  Replayer r(out, err);
  for (std::string text; std::getline(in, text);) {
    // Counted before the blank-line check so that error messages match the line numbers of the
    // input.
    ++r.line;
    const std::vector<std::string> w = words(text);
    if (w.empty()) continue;
    if (!r.run(w)) return 1;
  }
  return 0;
}
