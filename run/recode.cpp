// Streaming code conversion for the filter's input and output.
#include "run/recode.h"

#include <cerrno>

#include "convert/detect.h"
#include "convert/terminal.h"

namespace {

const iconv_t NO_HANDLE = reinterpret_cast<iconv_t>(-1);

}  // namespace

std::string koreancodeset(const std::string& codeset) {
  switch (terminalcode(codeset, CODE_CP949)) {
    case CODE_UTF8:
      return "UTF-8";
    case CODE_JOHAB:
      return "JOHAB";
    case CODE_CP949:
      break;
  }
  // CP949 itself, or a codeset without Korean: the bytes pass.
  return terminalcode(codeset, CODE_JOHAB) == CODE_CP949 ? "CP949" : "";
}

Recoder::Recoder(const std::string& from, const std::string& to)
    : handle_(from.empty() || to.empty() || from == to ? NO_HANDLE
                                                       : ::iconv_open(to.c_str(), from.c_str())) {}

Recoder::~Recoder() {
  if (handle_ != NO_HANDLE) ::iconv_close(handle_);
}

std::string Recoder::feed(std::string_view bytes) {
  if (handle_ == NO_HANDLE) return std::string(bytes);
  pending_.append(bytes);
  std::string out;
  char* in = pending_.data();
  std::size_t left = pending_.size();
  char buffer[4096];
  while (left > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = ::iconv(handle_, &in, &left, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (errno == EINVAL) break;  // a character cut by the end: it waits
    // EILSEQ: no character in its code. PC-BASIC ends an error message with a lone FFh,
    // which no code holds; it is dropped.
    if (*in != '\xff') out += '?';
    ++in;
    --left;
  }
  pending_.erase(0, pending_.size() - left);
  return out;
}

std::string Recoder::finish() {
  const bool cut = !pending_.empty();
  pending_.clear();
  return cut ? "?" : "";
}

std::string entersforbasic(std::string_view bytes, bool* aftercr) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    out += c == '\n' && !*aftercr ? '\r' : c;
    *aftercr = c == '\r';
  }
  return out;
}
