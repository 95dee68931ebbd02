// The key script: key names, strings, items and the errors that name their line.
#include "pc/frontend/keyscript.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's Johab converter, as the oracle for the bytes a Hangul string types.
std::string iconvjohab(const std::string& utf8) {
  // The arguments of iconv_open are the target encoding first, then the source.
  iconv_t cd = iconv_open("JOHAB", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Twice the input length is ample: a Hangul syllable shrinks from three UTF-8 bytes to two Johab
  // bytes, and ASCII keeps its one.
  std::string in = utf8, out(utf8.size() * 2, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1));
  iconv_close(cd);
  // iconv counts ol down as it writes, so what is left of it is the unused tail to cut off.
  out.resize(out.size() - ol);
  return out;
}

std::vector<ScriptItem> parsed(const std::string& text) {
  std::vector<ScriptItem> items;
  std::string error;
  EXPECT_TRUE(parsekeyscript(text, &items, &error)) << error;
  return items;
}

TEST(KeyScript, KeyNamesGiveTheBiosKeyWords) {
  struct Case {
    const char* name;
    PcKey key;
  };
  // The values follow from the key tables: F10 is 0x3a + 10 = 0x44, and Ctrl-Y is the scan code of
  // Y with 'Y' & 0x1f = 0x19. The lower-case "enter" checks that case does not matter.
  const Case cases[] = {
      {"Enter", {0x1c, 0x0d}},  {"Esc", {0x01, 0x1b}},       {"Up", {0x48, 0}},
      {"Down", {0x50, 0}},      {"Left", {0x4b, 0}},         {"Right", {0x4d, 0}},
      {"Home", {0x47, 0}},      {"End", {0x4f, 0}},          {"Ins", {0x52, 0}},
      {"Del", {0x53, 0}},       {"Backspace", {0x0e, 0x08}}, {"Tab", {0x0f, 0x09}},
      {"Ctrl-Y", {0x15, 0x19}}, {"enter", {0x1c, 0x0d}},     {"F10", {0x44, 0}},
  };
  for (const Case& c : cases) {
    const auto items = parsed(c.name);
    // ASSERT rather than EXPECT, because items[0] is read next and would not exist in an empty
    // list.
    ASSERT_EQ(items.size(), 1u) << c.name;
    EXPECT_EQ(items[0].kind, ScriptItem::key) << c.name;
    EXPECT_EQ(items[0].pckey, c.key) << c.name;
  }
}

TEST(KeyScript, StringsTypeAsciiWithScanCodesAndHangulAsJohabBytePairs) {
  // After the C++ escapes the script holds a single backslash, which types itself and does not
  // escape the 1. A shifted letter differs from the plain one only in its ASCII byte.
  const auto items = parsed("\"Sa\\1\"");
  const PcKey expected[] = {{0x1f, 'S'}, {0x1e, 'a'}, {0x2b, '\\'}, {0x02, '1'}};
  ASSERT_EQ(items.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i].pckey, expected[i]);

  const std::string hangul = "도움말 한글";
  const std::string johab = iconvjohab(hangul);
  const auto typed = parsed("\"" + hangul + "\"");
  // One key for each Johab byte: five syllables of two bytes and one space make 11.
  ASSERT_EQ(typed.size(), johab.size());
  for (std::size_t i = 0; i < johab.size(); ++i) {
    EXPECT_EQ(typed[i].pckey.ascii, static_cast<uint8_t>(johab[i])) << i;
    // Only the space goes through the ASCII table and gets a scan code. It cannot be mistaken for
    // half of a syllable, as the second byte of a Johab pair is never below 31h.
    EXPECT_EQ(typed[i].pckey.scan, johab[i] == ' ' ? 0x39 : 0) << i;
  }
}

TEST(KeyScript, SnapWaitCtrlBreakAndComments) {
  const auto items = parsed(
      "# opens the colour menu\n"
      "\"C\"   wait 120 # a pause\n"
      "snap shots/menu.png Ctrl-Break CTRL-break\n");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].pckey, (PcKey{0x2e, 'C'}));
  EXPECT_EQ(items[1].kind, ScriptItem::wait);
  EXPECT_EQ(items[1].ms, 120u);
  EXPECT_EQ(items[2].kind, ScriptItem::snap);
  EXPECT_EQ(items[2].path, "shots/menu.png");
  EXPECT_EQ(items[2].line, 3);
  EXPECT_EQ(items[3].kind, ScriptItem::ctrlbreak);
  EXPECT_EQ(items[4].kind, ScriptItem::ctrlbreak) << "key names ignore case";
}

TEST(KeyScript, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Enter\nEscape", "line 2: unknown key name \"Escape\""},
      {"\"open", "line 1: string without its closing quote"},
      {"Enter\n\nwait soon", "line 3: wait needs a number of milliseconds"},
      {"snap\nEnter", "line 1: snap needs a file name"},
      {"\"日本\"", "line 1: string with a character that has no key (only ASCII and Hangul)"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(parsekeyscript(c.text, &items, &error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

TEST(KeyScript, BytesThatAreNoTextAndEndlessLinesNameTheirLine) {
  // Exactly at the limit and so still valid; the line end itself is not counted, and one more x
  // makes the line too long.
  const std::string longest(kMaxScriptLine, 'x');
  struct Case {
    std::string text;
    const char* message;  // "" for a script whose bytes pass
  } cases[] = {
      {std::string("Enter\n\"a\0b\"", 10), "line 2: a NUL byte; a key script is text"},
      {"Enter\n" + longest + "\n", ""},
      {"Enter\nEsc\n" + longest + "x\n", "line 3: a line longer than 4096 bytes"},
  };
  {
    // A FIFO fed without end, one valid line after another, is given up too.
    ScriptBytes bytes;
    std::string error;
    // 667 copies of six bytes, 4002 in all. The lines are short and valid, so only the limit on
    // the whole script can stop them.
    const std::string lines = [] {
      std::string s;
      while (s.size() < 4000) s += "Enter\n";
      return s;
    }();
    bool ok = true;
    std::size_t fed = 0;
    // 4192 chunks make 16776384 bytes and leave room for 832, so the next chunk is refused. The
    // bound on fed ends the loop even if add never refuses.
    while (ok && fed <= kMaxScriptBytes) {
      ok = bytes.add(lines, &error);
      fed += lines.size();
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("beyond 16 MB"), std::string::npos) << error;
    // A chunk that would pass the limit is refused whole, before any of it is appended.
    EXPECT_LE(bytes.text().size(), kMaxScriptBytes);
  }
  for (const Case& c : cases) {
    ScriptBytes bytes;
    std::string error;
    // In small chunks, as a FIFO delivers them.
    bool ok = true;
    // A long line is spread over hundreds of chunks here, so its length has to be carried from one
    // call to the next. The loop stops at the first fault, which keeps that message.
    for (std::size_t i = 0; ok && i < c.text.size(); i += 7)
      ok = bytes.add(std::string_view(c.text).substr(i, 7), &error);
    EXPECT_EQ(ok, !*c.message) << c.message;
    EXPECT_EQ(error, c.message);
    std::vector<ScriptItem> items;
    std::string parseerror;
    // The parser checks the whole text as bytes before it looks at any item, so it reports the
    // same fault as the chunked reading. The passing case is not parsed: its line of x is no key
    // name.
    if (*c.message) {
      EXPECT_FALSE(parsekeyscript(c.text, &items, &parseerror));
      EXPECT_EQ(parseerror, c.message);
    }
  }
}

TEST(KeyScript, AnUnknownKeyNameIsQuotedCutTo40Characters) {
  // Forty characters are quoted without dots and the forty-first brings them. In the third case
  // the first syllable is the fortieth character, so all three of its bytes stay and the second
  // syllable is dropped.
  struct Case {
    std::string name;
    std::string quoted;
  } cases[] = {
      {std::string(40, 'k'), "\"" + std::string(40, 'k') + "\""},
      {std::string(4000, 'k'), "\"" + std::string(40, 'k') + "...\""},
      {std::string(39, 'k') + "한글", "\"" + std::string(39, 'k') + "한...\""},  // whole characters
      {"k\x1b[2J\x7fk", "\"k\\x1b[2J\\x7fk\""},  // no control bytes reach the terminal
      {"k\xc2\x9b"
       "2J\x9bk",
       "\"k\\xc2\\x9b2J\\x9bk\""},  // nor C1, encoded or raw
  };
  for (const Case& c : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(parsekeyscript(c.name, &items, &error));
    EXPECT_EQ(error, "line 1: unknown key name " + c.quoted);
  }
}

}  // namespace
