// What the page asks of qmcnv's library besides the program itself (convert/main.cpp, run
// with the command line's arguments on files the page puts in the file system): the code a
// text is in, as the program detects it, and the text as UTF-8, for showing it.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/detect.h"
#include "johab/cp949.h"
#include "johab/transcode.h"

extern "C" EMSCRIPTEN_KEEPALIVE int qmweb_detect(const char* text, int size) {
  return detectcode(std::string_view(text, static_cast<std::size_t>(size))).code;
}

// `code` a SourceCode. Returns a malloc'ed UTF-8 copy (*length its bytes), or
// nullptr when the text is not in that code.
extern "C" EMSCRIPTEN_KEEPALIVE char* qmweb_toutf8(int code, const char* text, int size,
                                                   int* length) {
  const std::string_view in(text, static_cast<std::size_t>(size));
  std::string johabtext, utf8;
  bool ok = true;
  if (code == CODE_UTF8) {
    ok = johab::isvalidutf8(in);
    utf8 = in;
  } else if (code == CODE_CP949) {
    ok = johab::fromcp949(in, johabtext) && johab::toutf8(johabtext, utf8);
  } else {
    ok = johab::toutf8(in, utf8);
  }
  if (!ok) return nullptr;
  char* out = static_cast<char*>(std::malloc(utf8.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, utf8.data(), utf8.size() + 1);
  *length = static_cast<int>(utf8.size());
  return out;
}
