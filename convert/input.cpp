#include "convert/input.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "convert/encoding.h"
#include "convert/fatal.h"

InputForm inputform;
johab::Failure inputfailure;

namespace {

char* johabbytes;  // SOURCE_FILE_MAX bytes: a UTF-8 text's Johab form is never longer

std::size_t fitting(std::size_t length) {
  return length < SOURCE_SIZE ? length : SOURCE_SIZE;
}

// The file's `count` bytes are in sourcetext; the text is made there, in Johab.
SourceResult takefile(std::size_t count, TextEncoding encoding) {
  inputform = {};
  inputfailure = {};
  const void* mark = std::memchr(sourcetext, END_MARK, count);
  const std::size_t length =
      mark != nullptr
          ? static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - sourcetext)
          : count;
  std::string_view text(reinterpret_cast<const char*>(sourcetext), length);
  // Detection takes a text for UTF-8 once Hangul in UTF-8 has come; the conversion to
  // Johab, which reads it all, then shows whether it is UTF-8 throughout.
  const bool tentative = encoding == ENCODING_DETECTED && !startswithbom(text);
  if (tentative && !hangulahead(text)) encoding = ENCODING_JOHAB;
  if (encoding == ENCODING_JOHAB) return takesource(fitting(length));

  inputform.utf8 = true;
  if (length > SOURCE_FILE_MAX || std::memchr(sourcetext, 0, length) != nullptr)
    return takesource(fitting(length));
  inputform.bom = startswithbom(text);
  if (inputform.bom) text.remove_prefix(UTF8_BOM.size());
  if (johabbytes == nullptr) {
    johabbytes = static_cast<char*>(std::malloc(SOURCE_FILE_MAX));
    if (johabbytes == nullptr) fail("Not enough memory...\n\n");
  }
  std::size_t converted = 0;
  if (!johab::fromutf8(text, johabbytes, &converted, &inputfailure)) {
    if (tentative &&
        (inputfailure.kind == johab::FailureKind::invalidutf8 || !johab::isvalidutf8(text))) {
      inputform = {};
      inputfailure = {};
      return takesource(fitting(length));
    }
    takesource(0);
    return SOURCE_NOT_CONVERTIBLE;
  }
  if (converted > SOURCE_TEXT_MAX) {
    takesource(0);
    return SOURCE_TOO_LONG;
  }
  std::memcpy(sourcetext, johabbytes, converted);
  return takesource(converted);
}

}  // namespace

SourceResult takeinput(const void* bytes, std::size_t count, TextEncoding encoding) {
  allocatesource();
  if (count > SOURCE_FILE_MAX + 1) count = SOURCE_FILE_MAX + 1;
  if (count > 0) std::memcpy(sourcetext, bytes, count);
  return takefile(count, encoding);
}

SourceResult readinput(int handle, TextEncoding encoding) {
  std::size_t count = 0;
  if (!readsourcefile(handle, &count)) return SOURCE_READ_FAILED;
  return takefile(count, encoding);
}
