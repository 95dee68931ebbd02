// Telling an end from an error: the screen's last line and ERL.
#include "run/verdict.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Bytes past this length are dropped until the next CR or LF, so output without line ends cannot
// grow the buffer without bound.
constexpr std::size_t LINE_MAX_KEPT = 512;

std::string trimmed(std::string_view line) {
  std::size_t begin = 0, end = line.size();
  // The parameter is unsigned so that the bytes of Korean characters, 80h to FEh, compare above
  // the space and stay.
  auto blank = [](unsigned char c) { return c <= ' ' || c == 0xff || c == 0x7f; };
  while (begin < end && blank(static_cast<unsigned char>(line[begin]))) ++begin;
  while (end > begin && blank(static_cast<unsigned char>(line[end - 1]))) --end;
  return std::string(line.substr(begin, end - begin));
}

// The text before " in N" and N, when the line ends so.
bool splitline(const std::string& line, std::string* message, unsigned long* number) {
  // The last " in " counts, so a message holding those words itself stays whole.
  const std::size_t in = line.rfind(" in ");
  if (in == std::string::npos || in + 4 >= line.size()) return false;
  const std::string digits = line.substr(in + 4);
  // At most five digits, which also keeps strtoul far from overflow.
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *message = line.substr(0, in);
  *number = std::strtoul(digits.c_str(), nullptr, 10);
  return true;
}

}  // namespace

void LastLine::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n' || c == '\r') {
      // A blank line shifts nothing; the LF of a CR LF pair finds the line already cleared.
      if (!trimmed(current_).empty()) {
        earlier_ = std::move(previous_);
        previous_ = current_;
      }
      current_.clear();
    } else if (current_.size() < LINE_MAX_KEPT) {
      current_ += c;
    }
  }
}

std::string LastLine::text() const {
  const std::string now = trimmed(current_);
  return now.empty() ? trimmed(previous_) : now;
}

// Steps back one line from whichever line text() picked.
std::string LastLine::before() const {
  return trimmed(current_).empty() ? trimmed(earlier_) : trimmed(previous_);
}

std::optional<ProgramError> stoppederror(const std::string& lastline, Verdict verdict) {
  std::string message;
  unsigned long number = 0;
  if (verdict.erl == 0 || !splitline(lastline, &message, &number) || number != verdict.erl)
    return std::nullopt;
  // With ERL 120, "Syntax error in 120" counts even when ERR is 0, but "Overflow in 120" then
  // needs a nonzero ERR.
  if (isbreak(lastline) || (verdict.err == 0 && message != "Syntax error")) return std::nullopt;
  return ProgramError{message, number};
}

bool isbreak(const std::string& lastline) {
  std::string message;
  unsigned long number = 0;
  if (!splitline(lastline, &message, &number)) return false;
  // The second form is a "^C" echoed with no line end before the message.
  return message == "Break" || message.ends_with("^CBreak");
}

bool isinterrupt(const LastLine& screen) {
  return isbreak(screen.text()) &&
         (screen.text().find("^C") != std::string::npos || screen.before().ends_with("^C"));
}

std::optional<Verdict> readverdict(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return std::nullopt;
  Verdict verdict{0, 0};
  // Both numbers must parse: an empty or partial file gives no verdict, not zeros.
  const bool read = std::fscanf(file, " %lu %lu", &verdict.err, &verdict.erl) == 2;
  std::fclose(file);
  if (!read) return std::nullopt;
  return verdict;
}
