#include "convert/input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/encoding.h"
#include "convert/fatal.h"

InputForm inputform;
johab::Failure inputfailure;

namespace {

unsigned char* filebytes;  // INPUT_SIZE_MAX + 1 bytes: one more shows a file too long
std::string johabtext;

}  // namespace

SourceResult takeinput(const void* bytes, std::size_t count, TextEncoding encoding) {
  allocatesource();
  inputform = {};
  inputfailure = {};
  const auto* start = static_cast<const unsigned char*>(bytes);
  const void* mark = std::memchr(start, END_MARK, count);
  const std::size_t length =
      mark != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - start)
                      : count;
  std::string_view text(reinterpret_cast<const char*>(start), length);
  // Detection takes a text for UTF-8 once Hangul in UTF-8 has come; the conversion to
  // Johab, which reads it all, then shows whether it is UTF-8 throughout.
  const bool tentative = encoding == ENCODING_DETECTED && !startswithbom(text);
  if (tentative && !hangulahead(text)) encoding = ENCODING_JOHAB;
  if (encoding == ENCODING_JOHAB) return loadsource(start, length);

  inputform.utf8 = true;
  if (length > INPUT_SIZE_MAX) return loadsource(start, SOURCE_SIZE);
  if (std::memchr(start, 0, length) != nullptr) return loadsource(start, length);
  inputform.bom = startswithbom(text);
  if (inputform.bom) text.remove_prefix(UTF8_BOM.size());
  if (!johab::fromutf8(text, johabtext, &inputfailure)) {
    if (tentative &&
        (inputfailure.kind == johab::FailureKind::invalidutf8 || !johab::isvalidutf8(text))) {
      inputform = {};
      inputfailure = {};
      return loadsource(start, length);
    }
    loadsource(nullptr, 0);
    return SOURCE_NOT_CONVERTIBLE;
  }
  // A Johab text too long for the buffer is refused by loadsource as any other.
  return loadsource(johabtext.data(),
                    johabtext.size() > SOURCE_SIZE ? SOURCE_SIZE : johabtext.size());
}

SourceResult readinput(int handle, TextEncoding encoding) {
  if (filebytes == nullptr) {
    filebytes = static_cast<unsigned char*>(std::malloc(INPUT_SIZE_MAX + 1));
    if (filebytes == nullptr) fail("Not enough memory...\n\n");
  }
  std::size_t count = 0;
  while (count < INPUT_SIZE_MAX + 1) {
    const ssize_t n = ::read(handle, filebytes + count, INPUT_SIZE_MAX + 1 - count);
    if (n < 0) {
      if (errno == EINTR) continue;
      loadsource(nullptr, 0);
      return SOURCE_READ_FAILED;
    }
    if (n == 0) break;
    count += static_cast<std::size_t>(n);
  }
  return takeinput(filebytes, count, encoding);
}
