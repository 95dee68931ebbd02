// The line editor: typing, moving, deleting, the blinking cursor and the input method's syllable.
#include "hangul/editline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hangul/font.h"
#include "hangul/keys.h"
#include "hangul/style.h"
#include "hangul/testing/textscreen.h"
#include "johab/literal.h"
#include "pc/bios/hangulkbd.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/timer_fake.h"
#include "pc/machine.h"

namespace {

// The editor's keys straight from the BIOS (INT 16h function 0), as a program's keyboard layer
// without a Ctrl-Break hook would read them: the Ctrl-Break word is an extended key 256.
int16_t biosreadkey() {
  Regs r;
  r.ax = 0x0000;
  intcall(0x16, r);
  return r.al() ? static_cast<int8_t>(r.al()) : static_cast<int16_t>(256 + r.ah());
}
int16_t biosgetkey(int16_t) {
  return biosreadkey();
}
constexpr HANKEYS bioskeys = {biosreadkey, biosgetkey};

struct Key {
  uint8_t scan, ascii;
  int waitms = 0;  // idle milliseconds before the key is pressed
  bool ctrlbreak = false;
};
const Key enter{0x1c, 0x0d}, esc{0x01, 0x1b}, backspace{0x0e, 0x08}, ctrly{0x15, 0x19},
    home{0x47, 0}, left{0x4b, 0}, right{0x4d, 0}, end{0x4f, 0}, ins{0x52, 0}, del{0x53, 0},
    f1{0x3b, 0};

using Keys = std::vector<Key>;

// One key per byte, Johab bytes as the two byte keys a Hangul keyboard driver delivers.
std::vector<Key> typed(const std::string& bytes) {
  std::vector<Key> keys;
  for (char c : bytes) keys.push_back({0, static_cast<uint8_t>(c)});
  return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Key> repeat(const Key& k, int n) {
  return std::vector<Key>(static_cast<size_t>(n), k);
}

// The editor's state when it waits for a key.
struct Moment {
  std::string text;
  int cursor, length;
  int16_t insert;
};

class EditLine : public textscreen::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    machine_reset();
    startvga();
    hansetcolor(fg);
    hansetbkcolor(bg);
    hansetcursorcolor(cursorfg);
    fake.clock.on_sleep = [this] { idle(); };
    hansetkeys(&bioskeys);
  }
  void TearDown() override {
    hansetkeys(nullptr);
    TextTest::TearDown();
  }

  // Runs the editor on a copy of the offered text in a buffer of 256 bytes; the keys are
  // pressed one at a time, each when the editor waits with an empty keyboard buffer.
  int16_t run(const std::string& offered, int16_t max, std::vector<Key> keys) {
    script = std::move(keys);
    next = 0;
    idlems = 0;
    moments.clear();
    std::memset(text, 0, sizeof text);
    std::memcpy(text, offered.data(), offered.size());
    return haneditline(column, row, text, max);
  }

  void idle() {
    if (bios_keys_waiting() != 0) return;
    if (next == script.size()) {
      if (++idlems == 20000) {
        ADD_FAILURE() << "the editor waits for more keys than the script has";
        bios_key_press(esc.scan, esc.ascii);
      }
      return;
    }
    const Key& k = script[next];
    if (idlems++ < k.waitms) return;
    moments.push_back({editbuffer, editcursor, editlength, insertmode});
    if (onkey) onkey(next);
    idlems = 0;
    ++next;
    if (k.ctrlbreak)
      bios_ctrl_break();
    else
      bios_key_press(k.scan, k.ascii);
  }

  // The colours of the 8 x 16 pixels of a cell, row by row.
  static std::vector<int> colours(int16_t c, int16_t r) {
    std::vector<int> v;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        v.push_back(textscreen::TextTest::vgapixel(8 * c + x, 16 * r + y));
    return v;
  }
  // What an English glyph looks like in a cell in the given colours.
  std::vector<int> looks(uint8_t code, int ink, int paper, bool inverse = false) const {
    const textscreen::Cell g = english.glyph(code);
    std::vector<int> v;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) v.push_back((g[y] >> (7 - x) & 1) != inverse ? ink : paper);
    return v;
  }
  static std::vector<int> blank(int paper) { return std::vector<int>(128, paper); }

  static constexpr int16_t column = 10, row = 5, fg = 15, bg = 1, cursorfg = 12;
  ScopedFakeClock fake;
  std::vector<Key> script;
  size_t next = 0;
  int idlems = 0;
  std::vector<Moment> moments;        // moments[i]: just before key i
  std::function<void(size_t)> onkey;  // called just before key i is pressed
  char text[256];
};

TEST_F(EditLine, OfferedTextIsShownInExchangedColoursAndTypingReplacesIt) {
  std::vector<int> first;
  onkey = [&](size_t i) {
    if (i == 0) first = colours(column, row);
  };
  EXPECT_EQ(run("abc", 40, typed("x") + Keys{enter}), 13);
  EXPECT_EQ(first, looks('a', bg, fg));
  EXPECT_EQ(moments[1].text, "x");
  EXPECT_EQ(moments[1].cursor, 1);
  EXPECT_STREQ(text, "x");
  EXPECT_EQ(colours(column, row), looks('x', fg, bg));
  for (int16_t c = column + 1; c <= column + 3; ++c) EXPECT_EQ(colours(c, row), blank(bg)) << c;
}

TEST_F(EditLine, AFirstMovementKeyKeepsTheOfferedText) {
  std::vector<int> second;
  onkey = [&](size_t i) {
    if (i == 1) second = colours(column, row);
  };
  EXPECT_EQ(run("abc", 40, {left, enter}), 13);
  EXPECT_EQ(moments[1].text, "abc");
  EXPECT_EQ(moments[1].cursor, 2);
  EXPECT_EQ(second, looks('a', fg, bg)) << "shown in the normal colours";
  EXPECT_STREQ(text, "abc");
}

TEST_F(EditLine, EnterAndEscEndTheEdit) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int16_t result;
    const char* text;
  };
  const Case cases[] = {
      {"Enter first", {enter}, 13, "abc"},
      {"Esc after typing", typed("xyz") + Keys{esc}, 27, "abc"},
      {"Esc first", {esc}, 27, "abc"},
      {"Enter after typing", typed("xyz") + Keys{enter}, 13, "xyz"},
  };
  for (const Case& c : cases) {
    hansetwritemode(3);
    EXPECT_EQ(run("abc", 40, c.keys), c.result) << c.what;
    EXPECT_STREQ(text, c.text) << c.what;
    EXPECT_EQ(hangetwritemode(), 0) << c.what;
  }
}

TEST_F(EditLine, TypingStopsAtTheFieldsEndInBothModes) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string text;
  };
  const std::string full(39, 'a');
  const Case cases[] = {
      {"insert: 39 bytes, the 40th does not appear", typed(std::string(40, 'a') + "z"), full},
      {"overwrite: the 40th is taken, then the last is replaced", Keys{ins} + typed(full + "bcz"),
       full + "z"},
      {"insert, in the middle of 39 bytes: replaces the byte under the cursor",
       typed(full) + Keys{home, right, right} + typed("Q"), "aaQ" + full.substr(3)},
      {"insert: a gap opens while the text is shorter", typed("abc") + Keys{home} + typed("Z"),
       "Zabc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("", 40, c.keys + Keys{enter}), 13) << c.what;
    EXPECT_EQ(std::string(text), c.text) << c.what;
  }
}

TEST_F(EditLine, EndOnAFullFieldDropsWhatIsTyped) {
  const std::string full(40, 'b');
  for (bool overwrite : {false, true}) {
    std::vector<Key> keys = {end};
    if (overwrite) keys.push_back(ins);
    EXPECT_EQ(run(full, 40, keys + typed("xy") + Keys{enter}), 13);
    EXPECT_EQ(moments[1].cursor, 40) << "just right of the field";
    EXPECT_EQ(std::string(text), full) << "overwrite " << overwrite;
  }
}

TEST_F(EditLine, OfferedTextLongerThanTheField) {
  std::string offered;
  for (int i = 0; i < 50; ++i) offered += static_cast<char>('A' + i % 26);
  std::vector<int> shown;
  onkey = [&](size_t i) {
    if (i == 0) shown = colours(column + 49, row);
  };
  const std::vector<Key> keys = {ins, ins, {0, 'q'}, backspace, end, {0, 'Z'}, {0, 'Y'}, enter};
  EXPECT_EQ(run(offered, 40, keys), 13);
  EXPECT_EQ(shown, looks(offered[49], bg, fg)) << "all 50 bytes are shown";
  EXPECT_EQ(moments[0].cursor, 50);
  EXPECT_EQ(moments[3].text, offered) << "the byte typed after the text is dropped";
  EXPECT_EQ(moments[4].text, offered.substr(0, 49));
  EXPECT_EQ(moments[5].cursor, 40);
  std::string expected = offered.substr(0, 49);
  expected[40] = 'Y';
  EXPECT_EQ(std::string(text), expected) << "typing at 40 replaces without moving";
}

TEST_F(EditLine, DeletingAtTheEdgesChangesNothing) {
  EXPECT_EQ(run("abc", 40, {home, backspace, end, del, enter}), 13);
  EXPECT_EQ(moments[2].text, "abc");
  EXPECT_EQ(moments[4].text, "abc");
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(run("abcd", 40, {left, left, del, backspace, enter}), 13);
  EXPECT_STREQ(text, "ad");
}

TEST_F(EditLine, CtrlYBlanksTheWholeFieldAndEmptiesTheText) {
  struct Case {
    std::string offered;
    int blanked;  // cells from the field's first
  } cases[] = {{"abc", 40}, {std::string(50, 'w'), 51}};
  for (const Case& c : cases) {
    std::vector<std::vector<int>> after;
    onkey = [&](size_t i) {
      if (i != 2) return;
      for (int16_t k = 1; k <= c.blanked; ++k)
        after.push_back(colours(static_cast<int16_t>(column + k), row));
    };
    // The background around the field, to see where the blanking stops.
    hanbar(0, row, 79, row, 6);
    EXPECT_EQ(run(c.offered, 40, {end, ctrly, enter}), 13);
    EXPECT_EQ(moments[2].text, "");
    EXPECT_EQ(moments[2].cursor, 0);
    for (int k = 1; k < c.blanked; ++k)
      EXPECT_EQ(after[static_cast<size_t>(k - 1)], blank(bg)) << "cell " << k;
    EXPECT_EQ(after.back(), blank(6)) << "outside the blanked cells";
    EXPECT_STREQ(text, "");
  }
}

TEST_F(EditLine, InsertTogglesAndEveryCallStartsInInsertMode) {
  EXPECT_EQ(run("abc", 40, Keys{ins, home} + typed("XY") + Keys{ins, ins, enter}), 13);
  EXPECT_EQ(moments[1].insert, 0);
  EXPECT_EQ(moments[5].insert, 1);
  EXPECT_EQ(moments[6].insert, 0);
  EXPECT_STREQ(text, "XYc");
  EXPECT_EQ(run("abc", 40, {home, {0, 'X'}, enter}), 13);
  EXPECT_EQ(moments[0].insert, 1);
  EXPECT_STREQ(text, "Xabc");
}

TEST_F(EditLine, AKoreanCharacterIsTwoBytesDrawnAsOne) {
  const std::string han = "한"_johab.c_str();
  ASSERT_EQ(han.size(), 2u);
  EXPECT_EQ(run("", 40, typed(han) + Keys{enter}), 13);
  EXPECT_EQ(std::string(text), han);
  EXPECT_TRUE(showskorean(column, row, static_cast<uint8_t>(han[0]), static_cast<uint8_t>(han[1])))
      << "drawn as one character over two cells";
  EXPECT_EQ(run("abc", 40, typed(han) + Keys{enter}), 13);
  EXPECT_EQ(std::string(text), han) << "a Korean first key replaces the offered text";
}

// The cursor, Left, Right, Backspace, Delete and typing take a Korean character (a byte of 80h or
// more and the byte after it) as one: nothing lands between its two bytes, and none is cut in
// two. ASCII is edited a byte at a time, and the field's width is counted in bytes.
TEST_F(EditLine, AKoreanCharacterIsEditedAsOne) {
  const std::string doh = "도"_johab.c_str(), ga = "가"_johab.c_str(), na = "나"_johab.c_str();
  struct Case {
    const char* what;
    std::string offered;
    int16_t max;
    std::vector<Key> keys;
    std::string text;
    int cursor;  // before Enter
  };
  const Case cases[] = {
      {"typed before a character after Left", "C:\\", 40,
       Keys{end} + typed(doh) + Keys{left} + typed("4"), "C:\\4" + doh, 4},
      {"a syllable typed before another", "C:\\", 40,
       Keys{end} + typed(doh) + Keys{left} + typed(ga), "C:\\" + ga + doh, 5},
      {"Left and Right step over the whole character", "", 40,
       typed(ga + na) + Keys{left, left, right}, ga + na, 2},
      {"Home then Right", "", 40, typed(ga + "x") + Keys{home, right}, ga + "x", 2},
      {"Backspace takes the whole character", "", 40, typed("a" + ga) + Keys{backspace}, "a", 1},
      {"Delete takes the whole character", "", 40, typed(ga + "b") + Keys{home, del}, "b", 0},
      {"overwriting a character with a byte", "", 40, typed(ga + na) + Keys{ins, home} + typed("x"),
       "x" + na, 1},
      {"overwriting two bytes with a character", "", 40, typed("abc") + Keys{ins, home} + typed(ga),
       ga + "c", 2},
      {"overwriting a byte and a character with a character", "", 40,
       typed("a" + na + "c") + Keys{ins, home} + typed(ga), ga + "c", 2},
      {"overwriting a character with a character", "", 40,
       typed(ga + na) + Keys{ins, home} + typed(doh), doh + na, 2},
      {"overwrite fills the field to its last cell", "ab", 4, Keys{end, ins} + typed(ga), "ab" + ga,
       2},
      {"a character that does not fit is dropped whole", "abc", 4, Keys{end, ins} + typed(ga),
       "abc", 3},
      // Insert mode lets the text grow to 3 bytes in a field of 4, then typing replaces.
      {"insert mode in a full field replaces what the two cells hold", "abc", 4,
       Keys{home} + typed(ga), ga + "c", 2},
      {"insert mode drops a character at the end of a full field", "abc", 4, Keys{end} + typed(ga),
       "abc", 3},
      {"End stops before a character that crosses the field's end", std::string(39, 'a') + ga, 40,
       Keys{end}, std::string(39, 'a') + ga, 39},
      {"a first byte alone is dropped by the next key", "", 40,
       typed("ab" + ga.substr(0, 1)) + Keys{left} + typed("c"), "acb", 2},
      {"ASCII still moves a byte at a time", "", 40,
       typed("abc") + Keys{left, left, backspace} + typed("x"), "xbc", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.offered, c.max, c.keys + Keys{enter}), 13) << c.what;
    EXPECT_EQ(std::string(text), c.text) << c.what;
    EXPECT_EQ(moments.back().cursor, c.cursor) << c.what;
  }
}

TEST_F(EditLine, RightStaysClearOfTheFieldsLastCells) {
  const std::string han = "한"_johab.c_str();
  struct Case {
    std::string offered;
    int cursor;
  } cases[] = {
      {std::string(40, 'r'), 39},
      {std::string(38, 'r') + han, 38},  // a first byte needs both of the last two cells
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.offered, 40, Keys{home} + repeat(right, 45) + Keys{enter}), 13);
    EXPECT_EQ(moments.back().cursor, c.cursor);
  }
}

TEST_F(EditLine, ControlBytesOutsideTheTableAreIgnored) {
  // Tab, line feed and form feed would move the text engine's pen out of the field.
  hanbar(0, row, 79, row + 1, 6);
  EXPECT_EQ(run("", 40, typed("a\t\x01\n\x0c\x1f\x7f") + Keys{f1} + typed("b") + Keys{enter}), 13);
  EXPECT_STREQ(text, "ab") << "neither the control bytes nor the extended key is stored";
  // The text and the hidden cursor after it; nothing further.
  for (int16_t c = column + 3; c < 80; ++c) EXPECT_EQ(colours(c, row), blank(6)) << "cell " << c;
  for (int16_t c = 0; c < 80; ++c) EXPECT_EQ(colours(c, row + 1), blank(6)) << "below, cell " << c;
  for (const char* first : {"\t", "\x7f"}) {
    EXPECT_EQ(run("abc", 40, typed(first) + Keys{enter}), 13);
    EXPECT_STREQ(text, "abc") << "a control byte first keeps the offered text: " << int{*first};
  }
}

TEST_F(EditLine, OverwriteLengthensTheTextOnlyAtItsEnd) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    const char* text;
  };
  const Case cases[] = {
      {"the last byte overwritten, then the first deleted",
       typed("abc") + Keys{ins, home, right, right} + typed("x") + Keys{home, del}, "bx"},
      {"the last byte overwritten, then rubbed out",
       typed("abc") + Keys{ins, end, left} + typed("x") + Keys{backspace}, "ab"},
      {"typing at the end lengthens", typed("ab") + Keys{ins} + typed("cd"), "abcd"},
      {"typing inside keeps the length", typed("abcd") + Keys{ins, home} + typed("xy"), "xycd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("", 40, c.keys + Keys{enter}), 13) << c.what;
    EXPECT_STREQ(text, c.text) << c.what;
    EXPECT_EQ(moments.back().length, static_cast<int>(std::strlen(c.text))) << c.what;
  }
}

TEST_F(EditLine, ShownCursorAtTheEndIsAnInverseSpaceInTheCursorColour) {
  std::vector<int> cursor, character;
  onkey = [&](size_t i) {
    if (i != 2) return;
    cursor = colours(column + 2, row);
    character = colours(column + 1, row);
  };
  EXPECT_EQ(run("", 40, typed("ab") + Keys{enter}), 13);
  EXPECT_EQ(cursor, looks(' ', cursorfg, bg, true));
  EXPECT_EQ(character, looks('b', fg, bg));
}

TEST_F(EditLine, CursorStyleFlagsAreAddedAndTheStylesPutBack) {
  cursorstyle = hanstylefrombyte(STYLE_UNDERLINE);
  engstyle = hanstylefrombyte(STYLE_BOLD);
  std::vector<int> cursor;
  onkey = [&](size_t i) {
    if (i == 2) cursor = colours(column, row);
  };
  EXPECT_EQ(run("", 40, typed("m") + Keys{home, enter}), 13);
  textscreen::Cell g = english.glyph('m');
  hanapplystyle(hanstylefrombyte(STYLE_UNDERLINE | STYLE_BOLD), g.data(), 16);
  std::vector<int> expected;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) expected.push_back(g[y] >> (7 - x) & 1 ? cursorfg : bg);
  EXPECT_EQ(cursor, expected);
  EXPECT_EQ(hanstylebyte(engstyle), STYLE_BOLD);
  std::vector<int> atend;
  onkey = [&](size_t i) {
    if (i == 1) atend = colours(column + 1, row);
  };
  EXPECT_EQ(run("", 40, typed("m") + Keys{enter}), 13);
  textscreen::Cell space{};
  hanapplystyle(hanstylefrombyte(STYLE_UNDERLINE | STYLE_BOLD | STYLE_INVERSE), space.data(), 16);
  expected.clear();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) expected.push_back(space[y] >> (7 - x) & 1 ? cursorfg : bg);
  EXPECT_EQ(atend, expected) << "a space under the cursor is inverted whatever the cursor style";
  EXPECT_EQ(hanstylebyte(hanstyle), 0);
  EXPECT_EQ(hangetcolor(), fg);
}

TEST_F(EditLine, CursorBlinksEverySevenTicks) {
  // Seven ticks of 18.2 a second are 384.5 ms: the first change comes 330-385 ms after the
  // blink starts (it may start late in a tick), every later one 384 or 385 ms after the last.
  std::vector<int> changes;
  bool wasshown = true;
  int ms = 0;
  fake.clock.on_sleep = [&] {
    ++ms;
    const bool shown = colours(column + 1, row) == looks(' ', cursorfg, bg, true);
    if (shown != wasshown && next == 1) changes.push_back(ms);
    wasshown = shown;
    idle();
  };
  EXPECT_EQ(run("k", 40, {end, {right.scan, right.ascii, 2000}, enter}), 13);
  ASSERT_GE(changes.size(), 5u);
  EXPECT_FALSE(std::count(changes.begin(), changes.end(), 0)) << "hidden at once";
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_GE(changes[i] - changes[i - 1], 384) << "change " << i;
    EXPECT_LE(changes[i] - changes[i - 1], 385) << "change " << i;
  }
  EXPECT_EQ(moments[2].cursor, 1);
}

// However the blink stands when a key comes, the editor handles it with the cursor shown.
TEST_F(EditLine, AKeyThatComesWhileTheCursorIsHiddenFindsItShown) {
  static std::function<void()> atread;
  constexpr HANKEYS checking = {[] {
                                  atread();
                                  return biosreadkey();
                                },
                                [](int16_t) {
                                  atread();
                                  return biosreadkey();
                                }};
  std::vector<bool> shownatread, shownatpress;
  atread = [&] {
    shownatread.push_back(colours(column + 1, row) == looks(' ', cursorfg, bg, true));
  };
  onkey = [&](size_t) {
    shownatpress.push_back(colours(column + 1, row) == looks(' ', cursorfg, bg, true));
  };
  hansetkeys(&checking);
  // Right at the end of the text changes nothing; it comes 500 ms into the blink, when the
  // cursor is hidden (385-770 ms).
  EXPECT_EQ(run("k", 40, {end, {right.scan, right.ascii, 500}, enter}), 13);
  hansetkeys(nullptr);
  ASSERT_EQ(shownatpress.size(), 3u);
  ASSERT_EQ(shownatread.size(), 3u);
  EXPECT_FALSE(shownatpress[1]) << "the key comes while the cursor is hidden";
  EXPECT_TRUE(shownatread[1]) << "and finds it shown";
}

// Delete blanks every cell the text had: the cell its last byte leaves shows nothing.
TEST_F(EditLine, DeleteBlanksTheCellTheTextGivesUp) {
  std::vector<int> freed;
  onkey = [&](size_t i) {
    if (i == 2) freed = colours(column + 2, row);
  };
  EXPECT_EQ(run("abc", 40, {home, del, enter}), 13);
  EXPECT_STREQ(text, "bc");
  EXPECT_EQ(freed, blank(bg));
}

// On the first byte of a Korean character the cursor covers the whole character, both cells.
TEST_F(EditLine, TheCursorOnAKoreanCharacterCoversBothItsCells) {
  const std::string han = "한"_johab.c_str();
  uint8_t glyph[32];
  hancomposeglyph(static_cast<uint8_t>(han[0]), static_cast<uint8_t>(han[1]), glyph);
  std::vector<int> expected[2], shown[2];
  for (int half = 0; half < 2; ++half)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        expected[half].push_back(glyph[2 * y + half] >> (7 - x) & 1 ? bg : cursorfg);
  onkey = [&](size_t i) {
    if (i != 3) return;
    for (int half = 0; half < 2; ++half)
      shown[half] = colours(static_cast<int16_t>(column + half), row);
  };
  EXPECT_EQ(run("", 40, typed(han) + Keys{home, enter}), 13);
  // The cursor style is inverse: the glyph dark on the cursor colour.
  EXPECT_EQ(shown[0], expected[0]) << "the left half under the cursor";
  EXPECT_EQ(shown[1], expected[1]) << "the right half under the cursor";
}

TEST_F(EditLine, KeysComeOnlyFromTheInstalledReaders) {
  static const char* feed;
  feed = "xy\r";
  constexpr HANKEYS scripted = {[] { return static_cast<int16_t>(*feed++); },
                                [](int16_t) { return static_cast<int16_t>(*feed++); }};
  hansetkeys(&scripted);
  // A BIOS key ends each blink, but the editor reads what the readers give.
  EXPECT_EQ(run("abc", 40, {{0, 'q'}}), 13);
  EXPECT_STREQ(text, "xy");
  hansetkeys(nullptr);
  EXPECT_EQ(run("abc", 40, {}), 27) << "without readers the edit ends at once";
  EXPECT_STREQ(text, "abc");
}

}  // namespace

// The field asks the keyboard driver for text input while it is open, with its cursor's place,
// and gives it back however it ends.
class TextInputRecorder : public TextInputListener {
 public:
  void textinputchanged(bool on, const TextInputPlace& place) override {
    calls.push_back({on, place});
  }
  std::vector<std::pair<bool, TextInputPlace>> calls;
};

TEST_F(EditLine, TextInputIsOnOnlyWhileTheFieldIsOpenAndFollowsTheCursor) {
  TextInputRecorder recorder;
  hankbd_setlistener(&recorder);
  std::vector<bool> on;
  onkey = [&](size_t) { on.push_back(hankbd_textinputon()); };
  for (const Key& last : {enter, esc}) {
    recorder.calls.clear();
    on.clear();
    run("ab", 40, typed("x") + Keys{left, last});
    EXPECT_EQ(on, std::vector<bool>(3, true));
    EXPECT_FALSE(hankbd_textinputon()) << "after " << int{last.ascii};
    ASSERT_GE(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls.front().second, (TextInputPlace{(column + 2) * 8, row * 16, 16, 16}))
        << "at the end of the offered text";
    EXPECT_EQ(recorder.calls[1].second.x, (column + 1) * 8) << "after the typed x";
    EXPECT_EQ(recorder.calls[2].second.x, column * 8) << "after Left";
    EXPECT_FALSE(recorder.calls.back().first);
  }
  hankbd_setlistener(nullptr);
}

// A syllable being composed stands at the cursor, drawn as the cursor shows a character under
// it, and without blinking; when the input method ends it, the cells show the field again.
TEST_F(EditLine, ASyllableBeingComposedIsShownAtTheCursorUntilItEnds) {
  const std::string mal = "말"_johab.c_str();
  // The cursor on a committed 말 is what the composing one must look like.
  std::vector<int> cursoronmal;
  onkey = [&](size_t i) {
    if (i == 1) cursoronmal = colours(column + 2, row) + colours(column + 3, row);
  };
  run("ab" + mal, 40, {left, enter});
  onkey = nullptr;

  const std::vector<int> cursorspace = looks(' ', cursorfg, bg, true);
  struct Case {
    std::string offered;
    Keys keys;
    int16_t at;                   // the cursor's column when the syllable comes
    std::vector<int> afterwards;  // the two cells once it ended
    std::vector<int> first;       // the field's first cell then
    const char* result;
  };
  const Keys enterlater{{enter.scan, enter.ascii, 1400}};
  const Case cases[] = {
      {"", typed("ab") + enterlater, column + 2, cursorspace + blank(bg), looks('a', fg, bg), "ab"},
      {"ab", enterlater, column + 2, cursorspace + blank(bg), looks('a', bg, fg), "ab"},
      {"abcd", Keys{home} + enterlater, column, looks('a', cursorfg, bg, true) + looks('b', fg, bg),
       looks('a', cursorfg, bg, true), "abcd"},
  };
  for (const Case& c : cases) {
    std::vector<int> composing, later, afterwards, first;
    int ms = 0;
    fake.clock.on_sleep = [&] {
      ++ms;
      if (ms == 100) hankbd_setcomposition(mal);
      if (ms == 200) composing = colours(c.at, row) + colours(c.at + 1, row);
      if (ms == 600) later = colours(c.at, row) + colours(c.at + 1, row);
      if (ms == 1000) hankbd_setcomposition("");
      if (ms == 1100) afterwards = colours(c.at, row) + colours(c.at + 1, row);
      if (ms == 1100) first = colours(column, row);
      idle();
    };
    run(c.offered, 40, c.keys);
    EXPECT_EQ(composing, cursoronmal) << c.offered;
    EXPECT_EQ(later, cursoronmal) << c.offered << ": it does not blink";
    EXPECT_EQ(afterwards, c.afterwards) << c.offered;
    EXPECT_EQ(first, c.first) << c.offered;
    EXPECT_STREQ(text, c.result);
  }
}

// What the input method commits arrives as the bytes of typed characters; the key after it acts
// on the text with the syllable in it.
TEST_F(EditLine, ACommittedSyllableIsTypedBeforeTheKeyThatCommittedIt) {
  const std::string mal = "말"_johab.c_str();
  int ms = 0;
  fake.clock.on_sleep = [&] {
    if (++ms == 100) hankbd_setcomposition(mal);
    if (ms == 200) hankbd_setcomposition("");
    idle();
  };
  EXPECT_EQ(run("", 40,
                typed("ab") + Keys{{0, static_cast<uint8_t>(mal[0]), 300}} + typed(mal.substr(1)) +
                    Keys{enter}),
            13);
  EXPECT_EQ(std::string(text), "ab" + mal);
  EXPECT_FALSE(hankbd_textinputon());
  EXPECT_EQ(hankbd_composition(), "") << "nothing composed is left for the next field";
}

// The input method often composes the next syllable and commits the one before in one go: the
// new syllable is shown after the committed bytes, not at the cursor they are still to move.
TEST_F(EditLine, ASyllableComposedWithACommitIsShownAfterTheCommittedText) {
  const std::string um = "움"_johab.c_str(), m = "ㅁ"_johab.c_str();
  auto cells = [&] {
    std::vector<int> v;
    for (int16_t c = column; c < column + 8; ++c) v = v + colours(c, row);
    return v;
  };
  struct Case {
    const char* offered;
    Keys before;         // typed before the input method composes
    std::string result;  // the text then
  };
  const Case cases[] = {{"", typed("ab"), "ab" + um}, {"abc", {}, um}};
  for (const Case& c : cases) {
    std::vector<int> expected, seen;
    onkey = [&](size_t i) {
      if (i == 1) expected = cells();
    };
    fake.clock.on_sleep = [this] { idle(); };
    run(c.result + m, 40, {left, enter});
    onkey = nullptr;
    int ms = 0;
    fake.clock.on_sleep = [&] {
      ++ms;
      if (ms == 100) hankbd_setcomposition(um);
      if (ms == 200) {
        hankbd_setcomposition(m);
        for (char b : um) bios_key_press(0, static_cast<uint8_t>(b));
      }
      if (ms == 400) seen = cells();
      idle();
    };
    run(c.offered, 40, c.before + Keys{{enter.scan, enter.ascii, 600}});
    EXPECT_EQ(seen, expected) << c.offered;
    EXPECT_EQ(std::string(text), c.result) << c.offered;
  }
}
