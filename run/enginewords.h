#pragma once
// What each keyword group of the dialect becomes in PC-BASIC: the same word, another word
// with the same meaning, a defined function with the same meaning (a shim), or nothing.
// The table lists the groups in the keyword table's order, and the compiler checks that it
// does, so a group added there without a row here does not build.

#include <array>
#include <cstdint>
#include <string_view>

#include "convert/keywordgroups.h"
#include "i18n/mark.h"

enum class EngineForm : std::uint8_t {
  same,     // the English word means the same in PC-BASIC
  renamed,  // another PC-BASIC word (or two) with the same meaning
  shim,     // a function defined at the program's start
  missing,  // PC-BASIC has nothing that means the same: the run is refused
};

struct EngineWord {
  const char* english;  // as in the keyword table
  EngineForm form;
  const char* engine;      // renamed: the word written; shim: the function's name
  const char* definition;  // shim: the DEF FN statement; missing: what the word is (N_)
};

inline constexpr const char* GRAPHICS = N_("graphics");
inline constexpr const char* TEXT_STYLE = N_("Korean/English text style");
inline constexpr const char* BLOCK_IF = N_("end of a block IF");
inline constexpr const char* VERSION_WORD = N_("version of the environment");
inline constexpr const char* KEY_TEST = N_("key test without reading the key");
inline constexpr const char* KOREAN_TEXT = N_("Korean text function");
inline constexpr const char* BINARY_TEXT = N_("binary number text");

namespace enginebuild {

constexpr EngineWord same(const char* english) {
  return {english, EngineForm::same, "", ""};
}
constexpr EngineWord as(const char* english, const char* engine) {
  return {english, EngineForm::renamed, engine, ""};
}
constexpr EngineWord shim(const char* english, const char* name, const char* definition) {
  return {english, EngineForm::shim, name, definition};
}
constexpr EngineWord none(const char* english, const char* what) {
  return {english, EngineForm::missing, "", what};
}

}  // namespace enginebuild

// The shims take a double argument and give a single result, whatever DEFINT or DEFDBL the
// program has, and PC-BASIC runs with double-precision functions (-d) so that the result
// is the single-precision rounding of the exact value. Each stays inside the domain of the
// word it stands for: an argument outside it makes SQR or LOG raise "Illegal function call".
// asin and acos go through the half-angle form, which holds at -1 and 1 too.
inline constexpr std::array<EngineWord, KEYWORD_GROUPS> enginewords = [] {
  using namespace enginebuild;
  return std::array<EngineWord, KEYWORD_GROUPS>{
      same("print"),
      same("lprint"),
      same("write"),
      same("spc"),
      same("tab"),
      same("using"),
      same("input"),
      same("output"),
      same("append"),
      same("if"),
      same("then"),
      same("else"),
      none("endif", BLOCK_IF),
      same("goto"),
      same("for"),
      same("next"),
      same("to"),
      same("step"),
      same("gosub"),
      same("return"),
      same("mod"),
      same("cls"),
      same("locate"),
      same("sin"),
      same("cos"),
      same("tan"),
      shim("asin", "FNQM.ASIN!", "DEF FNQM.ASIN!(Q#)=2*ATN(Q#/(1+SQR(1-Q#*Q#)))"),
      shim("acos", "FNQM.ACOS!", "DEF FNQM.ACOS!(Q#)=2*ATN(1#)-2*ATN(Q#/(1+SQR(1-Q#*Q#)))"),
      as("atan", "atn"),
      shim("sinh", "FNQM.SINH!", "DEF FNQM.SINH!(Q#)=(EXP(Q#)-EXP(-Q#))/2"),
      shim("cosh", "FNQM.COSH!", "DEF FNQM.COSH!(Q#)=(EXP(Q#)+EXP(-Q#))/2"),
      shim("tanh", "FNQM.TANH!",
           "DEF FNQM.TANH!(Q#)=SGN(Q#)*(1-EXP(-2*ABS(Q#)))/(1+EXP(-2*ABS(Q#)))"),
      shim("log", "FNQM.LOG10!", "DEF FNQM.LOG10!(Q#)=LOG(Q#)/LOG(10#)"),
      as("ln", "log"),
      same("exp"),
      same("sqr"),
      same("abs"),
      same("fix"),
      same("int"),
      same("sgn"),
      same("timer"),
      none("getmajorversion", VERSION_WORD),
      none("getminorversion", VERSION_WORD),
      same("rem"),
      same("on"),
      same("dim"),
      same("csrlin"),
      same("fre"),
      same("inp"),
      same("out"),
      same("peek"),
      same("poke"),
      same("play"),
      same("sound"),
      same("pos"),
      same("rnd"),
      same("randomize"),
      same("screen"),
      same("window"),
      same("width"),
      same("key"),
      same("view"),
      same("open"),
      same("as"),
      same("close"),
      same("read"),
      same("data"),
      same("restore"),
      same("def"),
      same("str"),
      same("seg"),
      same("sng"),
      same("dbl"),
      same("defint"),
      same("defstr"),
      same("defsng"),
      same("defdbl"),
      as("defseg", "def seg"),
      as("deffn", "def fn"),
      none("kbhit", KEY_TEST),
      same("while"),
      same("wend"),
      same("run"),
      same("list"),
      same("error"),
      same("resume"),
      same("inkey$"),
      same("chr$"),
      same("val"),
      none("klen", KOREAN_TEXT),
      same("len"),
      none("kpos", KOREAN_TEXT),
      same("asc"),
      same("date$"),
      same("time$"),
      same("environ$"),
      same("hex$"),
      same("oct$"),
      none("bin$", BINARY_TEXT),
      same("input$"),
      same("left$"),
      same("right$"),
      same("mid$"),
      same("mki$"),
      same("mks$"),
      same("mkd$"),
      same("space$"),
      same("str$"),
      same("string$"),
      same("instr"),
      same("chdir"),
      same("mkdir"),
      same("rmdir"),
      same("shell"),
      same("files"),
      same("kill"),
      same("reset"),
      same("eof"),
      same("loc"),
      same("lof"),
      same("name"),
      same("circle"),
      same("line"),
      same("pset"),
      same("preset"),
      same("color"),
      same("point"),
      same("paint"),
      none("ellipse", GRAPHICS),
      none("arc", GRAPHICS),
      same("draw"),
      none("drawpoly", GRAPHICS),
      none("fillpoly", GRAPHICS),
      none("box", GRAPHICS),
      none("bar", GRAPHICS),
      none("bar3d", GRAPHICS),
      none("movecp", GRAPHICS),
      none("setfillstyle", GRAPHICS),
      none("setfillpattern", GRAPHICS),
      none("setlinestyle", GRAPHICS),
      none("getimage", GRAPHICS),
      none("putimage", GRAPHICS),
      none("imagesize", GRAPHICS),
      none("fillellipse", GRAPHICS),
      none("pieslice", GRAPHICS),
      none("sector", GRAPHICS),
      none("outtext", GRAPHICS),
      none("outtextxy", GRAPHICS),
      none("setusercharsize", GRAPHICS),
      none("settextstyle", GRAPHICS),
      none("settextjustify", GRAPHICS),
      none("textwidth", GRAPHICS),
      none("textheight", GRAPHICS),
      none("getmaxx", GRAPHICS),
      none("getmaxy", GRAPHICS),
      none("getmaxcursorx", GRAPHICS),
      none("getmaxcursory", GRAPHICS),
      none("getmaxcolor", GRAPHICS),
      none("getdrivername$", GRAPHICS),
      none("setviewport", GRAPHICS),
      none("getaspectratiox", GRAPHICS),
      none("getaspectratioy", GRAPHICS),
      none("setaspectratio", GRAPHICS),
      none("getviewsettings", GRAPHICS),
      none("moveto", GRAPHICS),
      none("getx", GRAPHICS),
      none("gety", GRAPHICS),
      none("sethanstyle", TEXT_STYLE),
      none("setengstyle", TEXT_STYLE),
      none("setallstyle", TEXT_STYLE),
      none("gethanstyle", TEXT_STYLE),
      none("getengstyle", TEXT_STYLE),
      same("and"),
      same("or"),
      same("xor"),
      same("not"),
      same("end")};
}();

consteval bool inkeywordorder() {
  for (int g = 0; g < KEYWORD_GROUPS; ++g) {
    if (std::string_view(enginewords[g].english) != keywordgroups[g].english) return false;
  }
  return true;
}
static_assert(inkeywordorder(), "one row per keyword group, in the keyword table's order");

// The row of a keyword group (group codes count from 1).
inline const EngineWord& engineword(std::uint16_t group) {
  return enginewords[group - 1];
}

// Keyword groups whose use puts the program in a window: PC-BASIC draws only there.
bool isgraphicsgroup(std::uint16_t group);
