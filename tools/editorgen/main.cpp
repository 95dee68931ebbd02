// editorgen: writes the editor support of the dialect (vim, GtkSourceView, TextMate, the VS
// Code extension) from the templates in editors/, filling in what qmcnv's keyword table and
// scanner say.
//
//   editorgen TEMPLATE_DIR OUT_DIR    writes OUT_DIR/vim/..., gtksourceview/..., textmate/...,
//                                     vscode/...
//   editorgen --words FILE            writes every keyword word, one a line, as a test text
//   editorgen --detect FILE...        prints the code qmcnv takes each file for
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "convert/detect.h"
#include "convert/encoding.h"
#include "convert/source.h"
#include "tools/editorgen/detection.h"
#include "tools/editorgen/dialect.h"
#include "tools/editorgen/fill.h"
#include "tools/editorgen/patterns.h"

namespace {

namespace fs = std::filesystem;

// Turns what the converter knows of its dialect into editor files. A generating run reads the
// dialect once, then for each output reads the template, builds the values as regular expressions
// in that editor's syntax, escapes them for the file's format, fills the template and writes the
// result. Two other modes write the keyword words and print detection verdicts. Each mode's
// function returns the exit status, 1 after a message on stderr.
enum class Format { vim, xml, json };

struct Output {
  const char* path;  // under both directories; the template has ".in" added
  Format format;
};

constexpr Output OUTPUTS[] = {
    {"vim/syntax/qmbasic.vim", Format::vim},     {"vim/ftdetect/qmbasic.vim", Format::vim},
    {"vim/ftplugin/qmbasic.vim", Format::vim},   {"vim/autoload/qmbasic.vim", Format::vim},
    {"gtksourceview/qmbasic.lang", Format::xml}, {"textmate/qmbasic.tmLanguage.json", Format::json},
    {"vscode/package.json", Format::json},       {"vscode/language-configuration.json", Format::json},
    {"vscode/extension.vsixmanifest", Format::xml},
};

std::string hex(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(c));
  return text;
}

// The only ASCII byte of a one-byte set, as itself (an editor's comment or quote setting).
std::string onlybyte(const ByteSet& set) {
  for (int c = 1; c < 0x80; ++c) {
    if (set[c]) return std::string(1, static_cast<char>(c));
  }
  return "";
}

// The high half is flipped too, and that matters: characterclass reads entry 80h to choose between
// a plain and a negated class. Name bytes include 80h, so their complement becomes a plain class
// of ASCII bytes.
ByteSet complement(const ByteSet& set) {
  ByteSet out;
  for (std::size_t c = 0; c < out.size(); ++c) out[c] = !set[c];
  return out;
}

std::map<std::string, std::string> valuesfor(const Dialect& d, Format format) {
  const Flavour f = format == Format::vim ? Flavour::vim : Flavour::perl;
  std::map<std::string, std::string> v = {
      {"KEYWORD", alternation(d.keywords, f)},
      {"REMWORD", alternation(d.remwords, f)},
      {"KOREANKEYWORD", alternation(d.korean, f)},
      {"NAMESTART", characterclass(d.namestart, f)},
      {"NAMEBYTE", characterclass(d.namebyte, f)},
      {"NAMEENDS", notfollowedby(d.namebyte, f)},
      {"NOTNAMEBYTE", characterclass(complement(d.namebyte), f)},
      {"NUMBERSTART", characterclass(d.numberstart, f)},
      {"NUMBERBYTE", characterclass(d.numberbyte, f)},
      {"BLANK", characterclass(d.blank, f)},
      {"QUOTE", literal(d.quote, f)},
      {"SHORTHAND", literal(d.shorthand, f)},
      {"COMMENTMARK", literal(d.commentmarker, f)},
      {"ENDMARK", characterclass(d.endmark, f)},
      {"GROUPS", std::to_string(d.groups)},
      {"WORDS", std::to_string(d.words)},
      {"QUOTECHAR", onlybyte(d.quote)},
      {"COMMENTCHAR", onlybyte(d.commentmarker)},
      {"VERSION", QM_EXTENSION_VERSION},
  };
  if (format == Format::vim) {
    v["PAIRFACTS"] = pairfacts("  '", "',\n");
    v["SOURCEFILEMAX"] = std::to_string(SOURCE_FILE_MAX);
    v["HANGULRANGES"] = hex(johab::firstsyllable) + ", " + hex(johab::lastsyllable) + ", " +
                        hex(johab::firstjamo) + ", " + hex(LAST_OLD_JAMO);
  }
  for (auto& [name, value] : v) {
    if (format == Format::json) value = jsonescaped(value);
    if (format == Format::xml) value = xmlescaped(value);
  }
  return v;
}

bool readfile(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  // A file that cannot be opened leaves the stream failed. An empty one sets the fail bit on s,
  // not on in, so it counts as read, with empty text.
  return static_cast<bool>(in);
}

// Written beside the target first, so that a build that stops half-way leaves no half file.
bool writefile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  // The result is not checked here: without the directory the write below fails, and rename sets
  // ec afresh.
  fs::create_directories(path.parent_path(), ec);
  const fs::path temporary = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, and the flush brings out write errors
    // while the target is still untouched.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  fs::rename(temporary, path, ec);
  return !ec;
}

// Stops at the first failure; outputs already renamed into place stay.
int generate(const fs::path& templates, const fs::path& outdir) {
  const Dialect dialect = readdialect();
  for (const Output& o : OUTPUTS) {
    const fs::path source = templates / (std::string(o.path) + ".in");
    std::string text, filled, missing;
    if (!readfile(source, &text)) {
      std::fprintf(stderr, "editorgen: cannot read %s\n", source.c_str());
      return 1;
    }
    if (!filltemplate(text, valuesfor(dialect, o.format), &filled, &missing)) {
      std::fprintf(stderr, "editorgen: %s: no value for @%s@\n", source.c_str(), missing.c_str());
      return 1;
    }
    if (!writefile(outdir / o.path, filled)) {
      std::fprintf(stderr, "editorgen: cannot write %s\n", (outdir / o.path).c_str());
      return 1;
    }
  }
  return 0;
}

// Each English word in capitals, so that a reader must match them in any case.
int writewords(const fs::path& file) {
  const Dialect dialect = readdialect();
  std::string text;
  for (const auto* list : {&dialect.keywords, &dialect.remwords}) {
    for (const std::string& word : *list) {
      // Only a to z change (97 - 32 = 65, 'A'); the bytes of Korean characters in UTF-8 are all
      // 80h or above and pass through.
      for (char c : word) text += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      text += "\r\n";
    }
  }
  if (!writefile(file, text)) {
    std::fprintf(stderr, "editorgen: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}

// An unreadable file ends the run after the verdicts of the files before it. With no files it
// prints nothing and returns 0.
int detect(int count, char** files) {
  for (int i = 0; i < count; ++i) {
    std::string bytes;
    if (!readfile(files[i], &bytes)) {
      std::fprintf(stderr, "editorgen: cannot read %s\n", files[i]);
      return 1;
    }
    std::printf("%s %s\n", verdict(bytes).c_str(), files[i]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--detect") return detect(argc - 2, argv + 2);
  if (argc == 3 && std::string(argv[1]) == "--words") return writewords(argv[2]);
  // A first argument that starts with a dash is never taken for a directory, so a mistyped option
  // ends in the usage line and status 2.
  if (argc == 3 && argv[1][0] != '-') return generate(argv[1], argv[2]);
  std::fputs("usage: editorgen TEMPLATE_DIR OUT_DIR | editorgen --words FILE\n", stderr);
  return 2;
}
