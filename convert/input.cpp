// Reading the source file into the text buffer, up to Ctrl-Z, converted from UTF-8 or CP949.
#include "convert/input.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "convert/encoding.h"
#include "convert/fatal.h"
#include "i18n/i18n.h"
#include "johab/cp949.h"

InputForm inputform;
johab::Failure inputfailure;

namespace {

// A UTF-8 text's Johab form, never longer than the text; grown as texts need. (A UTF-8
// text taken for UTF-8 at first may turn out otherwise, and is then needed as it was.)
char* johabbytes;
std::size_t johabcapacity;

std::size_t fitting(std::size_t length) {
  return length < SOURCE_SIZE ? length : SOURCE_SIZE;
}

// The code an option names, or detect.h's rule. A text with Hangul in UTF-8 ahead is taken
// for UTF-8 at first (`tentative`): its conversion into Johab checks the rest.
SourceCode codeof(TextEncoding encoding, std::string_view text, Detection* found, bool* tentative) {
  *found = {CODE_JOHAB, false, 0};
  *tentative = false;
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
  if (startswithbom(text)) return CODE_UTF8;
  if (utf8hangulahead(text)) {
    *tentative = true;
    return CODE_UTF8;
  }
  *found = detectcode(text);
  return found->code;
}

// Turns a UTF-8 or CP949 text into Johab, in sourcetext.
SourceResult takeencoded(std::string_view text, const Detection& found) {
  if (inputform.utf8) {
    inputform.bom = startswithbom(text);
    if (inputform.bom) text.remove_prefix(UTF8_BOM.size());
  }
  if (found.brokenutf8) {
    inputfailure = johab::utf8failureat(text, found.broken, johab::FailureKind::invalidutf8);
    inputfailure.code = static_cast<unsigned char>(text[found.broken]);
    takesource(0);
    return SOURCE_BROKEN_UTF8;
  }
  std::size_t converted = 0;
  if (!inputform.utf8) {
    // Every CP949 character keeps its length in Johab: the text is converted where it is.
    auto* in = const_cast<char*>(text.data());
    if (!johab::fromcp949(text, in, &converted, &inputfailure)) return SOURCE_NOT_CONVERTIBLE;
    return takesource(converted);
  }
  if (johabcapacity < text.size()) {
    std::free(johabbytes);
    johabbytes = static_cast<char*>(std::malloc(text.size()));
    if (johabbytes == nullptr) outofmemory(_("Not enough memory...\n\n"));
    johabcapacity = text.size();
  }
  if (!johab::fromutf8(text, johabbytes, &converted, &inputfailure)) return SOURCE_NOT_CONVERTIBLE;
  if (converted > SOURCE_TEXT_MAX) {
    takesource(0);
    return SOURCE_TOO_LONG;
  }
  if (converted > 0) std::memcpy(sourcetext, johabbytes, converted);
  return takesource(converted);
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
  const std::string_view text(reinterpret_cast<const char*>(sourcetext), length);
  // A zero byte is no text in any code, however long the text would be.
  if (std::memchr(sourcetext, 0, length) != nullptr) {
    takesource(0);
    return SOURCE_HAS_ZERO;
  }
  Detection found;
  bool tentative;
  inputform.code = codeof(encoding, text, &found, &tentative);
  inputform.utf8 = inputform.code == CODE_UTF8;
  if (inputform.code == CODE_JOHAB || length > SOURCE_FILE_MAX) return takesource(fitting(length));
  SourceResult result = takeencoded(text, found);
  if (result == SOURCE_NOT_CONVERTIBLE && tentative &&
      (inputfailure.kind == johab::FailureKind::invalidutf8 || !johab::isvalidutf8(text))) {
    // Not UTF-8 throughout after all (the conversion may have stopped at a character Johab
    // cannot hold before it reached the broken byte): the whole rule decides.
    found = detectcode(text);
    inputform = {found.code, found.code == CODE_UTF8, false};
    inputfailure = {};
    result = found.code == CODE_JOHAB ? takesource(fitting(length)) : takeencoded(text, found);
  }
  if (result == SOURCE_NOT_CONVERTIBLE) takesource(0);
  return result;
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
