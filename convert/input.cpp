#include "convert/input.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "convert/encoding.h"
#include "convert/fatal.h"
#include "johab/cp949.h"

InputForm inputform;
johab::Failure inputfailure;

namespace {

// A UTF-8 or CP949 text's Johab form, never longer than the text; grown as texts need.
char* johabbytes;
std::size_t johabcapacity;

std::size_t fitting(std::size_t length) {
  return length < SOURCE_SIZE ? length : SOURCE_SIZE;
}

SourceCode codeof(TextEncoding encoding, std::string_view text, Detection* found) {
  *found = {CODE_JOHAB, false, 0};
  switch (encoding) {
    case ENCODING_JOHAB:
      return CODE_JOHAB;
    case ENCODING_UTF8:
      return CODE_UTF8;
    case ENCODING_CP949:
      return CODE_CP949;
    case ENCODING_DETECTED:
      break;
  }
  *found = detectcode(text);
  return found->code;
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
  Detection found;
  inputform.code = codeof(encoding, text, &found);
  inputform.utf8 = inputform.code == CODE_UTF8;
  if (inputform.code == CODE_JOHAB) return takesource(fitting(length));

  if (length > SOURCE_FILE_MAX || std::memchr(sourcetext, 0, length) != nullptr)
    return takesource(fitting(length));
  if (inputform.utf8) {
    inputform.bom = startswithbom(text);
    if (inputform.bom) text.remove_prefix(UTF8_BOM.size());
  }
  if (found.brokenutf8) {
    inputfailure = johab::utf8failureat(text, found.broken, johab::FailureKind::invalidutf8);
    takesource(0);
    return SOURCE_BROKEN_UTF8;
  }
  if (johabcapacity < text.size()) {
    std::free(johabbytes);
    johabbytes = static_cast<char*>(std::malloc(text.size()));
    if (johabbytes == nullptr) fail("Not enough memory...\n\n");
    johabcapacity = text.size();
  }
  std::size_t converted = 0;
  const bool taken = inputform.utf8 ? johab::fromutf8(text, johabbytes, &converted, &inputfailure)
                                    : johab::fromcp949(text, johabbytes, &converted, &inputfailure);
  if (!taken) {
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
  if (count > SOURCE_FILE_MAX + 1) count = SOURCE_FILE_MAX + 1;
  reservesource(count);
  if (count > 0) std::memcpy(sourcetext, bytes, count);
  return takefile(count, encoding);
}

SourceResult readinput(int handle, TextEncoding encoding) {
  std::size_t count = 0;
  if (!readsourcefile(handle, &count)) return SOURCE_READ_FAILED;
  return takefile(count, encoding);
}
