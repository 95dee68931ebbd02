// The order of an input method's text and keys, on event sequences as SDL 2.26 delivers what
// ibus-hangul sends (its engine commits, then updates or hides the composition, then forwards
// or passes on the key; SDL queues the display server's key press first).
#include "pc/frontend/textorder.h"

#include <gtest/gtest.h>

#include "johab/literal.h"

namespace {

using Look = std::vector<ImeEvent>;

// Feeds event sequences to TextInputOrder and compares the keys it hands on with an expected
// string. Small helpers build single events, a Look groups those found together, and played runs
// the looks through one TextInputOrder, writing typed keys to a string and keeping the last
// composition aside. The grouping matters: held keys are settled when a look ends, so moving an
// event to another look can change the result.
ImeEvent raw(PcKey k) {
  return {ImeEvent::rawkey, k, ""};
}
ImeEvent editing(const char* utf8) {
  return {ImeEvent::editing, {}, utf8};
}
ImeEvent text(const char* utf8) {
  return {ImeEvent::text, {}, utf8};
}
ImeEvent press(const char* utf8) {
  return {ImeEvent::rawtext, {}, utf8};
}
const ImeEvent passed{ImeEvent::passed, {}, ""}, modifier{ImeEvent::rawother, {}, ""},
    hanja{ImeEvent::hanjakey, {}, ""};

// What the keyboard got, written out: Johab bytes as they are, key words as <scan>.
std::string played(TextInputOrder& order, const std::vector<Look>& looks, std::string* last) {
  std::string keys;
  // One order object takes all the looks in turn, so a syllable left composing by one look still
  // counts in the next.
  for (const Look& l : looks)
    for (const ImeAction& a : order.order(l)) {
      if (a.kind == ImeAction::composition) {
        *last = a.johab;
      } else if (a.key.ascii >= 0x80 || (a.key.ascii >= 0x20 && a.key.scan != 0x0e)) {
        // Both bytes of a Johab code land here, even when the second is below 0x80: in d9 34, the
        // 34 is at least 0x20 and carries scan code 0.
        keys += static_cast<char>(a.key.ascii);
      } else {
        keys += "<" + std::to_string(a.key.scan) + ">";
      }
    }
  return keys;
}

std::string j(const char* utf8) {
  std::vector<PcKey> keys;
  // The expected bytes come from committedkeys, which order() uses too, so rows written with j
  // check the order and not the conversion; the hanja rows spell their bytes out.
  committedkeys(utf8, &keys);
  std::string s;
  for (const PcKey& k : keys) s += static_cast<char>(k.ascii);
  return s;
}

const std::string enter = "<28>", esc = "<1>", backspace = "<14>", left = "<75>", tab = "<15>";

TEST(TextInputOrder, CommittedTextComesBeforeTheKeyThatCommittedIt) {
  struct Case {
    const char* what;
    std::vector<Look> looks;
    std::string keys;
    std::string composing;  // at the end
  };
  // In the forwarding-on row, ':' is held while the text event types 말 at once; the look ends
  // composing nothing, so ':' follows it. With forwarding off, the text event right after passed
  // is taken as the key's own and attached to the held press, so ':' still comes last and only
  // once. In the row with a Backspace in the same look as its jamo, nothing was composing when it
  // was pressed, but the look ends composing, so the key is dropped.
  const Case cases[] = {
      {"a word",
       {{editing("ㄷ")},
        {editing("도")},
        {editing(""), text("도"), editing("ㅇ")},
        {editing("우")},
        {editing("움")}},
       j("도"),
       j("움")},
      {"a word, then Enter",
       {{editing("말")}, {raw(pckey::enter), editing(""), text("말"), editing("")}},
       j("말") + enter,
       ""},
      {"Esc with a syllable pending",
       {{editing("말")}, {raw(pckey::esc), editing(""), text("말"), editing("")}},
       j("말") + esc,
       ""},
      {"Tab and Left likewise",
       {{editing("가")},
        {raw(pckey::tab), editing(""), text("가")},
        {editing("나")},
        {raw(pckey::left), editing(""), text("나")}},
       j("가") + tab + j("나") + left,
       ""},
      {"Backspace inside a syllable takes back a jamo",
       {{editing("말")},
        {raw(pckey::backspace), editing("마")},
        {raw(pckey::backspace), editing("ㅁ")},
        {raw(pckey::backspace), editing("")}},
       "",
       ""},
      {"Backspace with nothing composed is a key",
       {{editing("가")}, {raw(pckey::enter), editing(""), text("가")}, {raw(pckey::backspace)}},
       j("가") + enter + backspace,
       ""},
      {"keys with nothing to commit keep their order",
       {{raw(pckey::left), raw(pckey::left), raw(pckey::enter)}},
       left + left + enter,
       ""},
      {"a jamo key is the input method's", {{press("r"), editing("ㄱ")}}, "", j("ㄱ")},
      {"Shift for a double consonant changes nothing",
       {{modifier, passed, press("R"), editing("ㄲ")}},
       "",
       j("ㄲ")},
      {"punctuation it hands back comes after the syllable it committed (forwarding on)",
       {{editing("말")},
        {press(":"), editing(""), text("말"), editing("")},
        {press("\\"), editing("")}},
       j("말") + ":\\",
       ""},
      {"punctuation that passed it likewise, once (forwarding off)",
       {{editing("말")}, {press(":"), passed, text(":"), editing(""), text("말"), editing("")}},
       j("말") + ":",
       ""},
      {"a Latin letter that passed it is typed once", {{press("a"), passed, text("a")}}, "a", ""},
      {"a key SDL has no key event for types SDL's text once", {{press("D"), text("D")}}, "D", ""},
      {"a key of another layout that passed it types SDL's text",
       {{press(""), passed, text("도")}},
       j("도"),
       ""},
      {"Backspace in the same look as the jamo before it takes that jamo back",
       {{press("e"), press("h"), raw(pckey::backspace), editing("ㄷ"), editing("도"),
         editing("ㄷ")}},
       "",
       j("ㄷ")},
      {"Backspace that passed it while composing is a key",
       {{editing("가")}, {raw(pckey::backspace), passed}},
       backspace,
       j("가")},
      {"several characters at once, one Johab lacks dropped alone",
       {{text("가😀나a")}},
       j("가") + j("나") + "a",
       ""},
      {"a hanja chosen by its number from the candidates the hanja key shows",
       {{editing("한")}, {hanja}, {press("1"), text("韓"), editing("")}, {raw(pckey::enter)}},
       "\xf7\xdb" + enter,
       ""},
      {"a hanja chosen by Enter; Left moved through the candidates",
       {{editing("한")},
        {hanja},
        {raw(pckey::right)},
        {raw(pckey::enter), text("翰"), editing("")}},
       "\xf7\xd7",
       ""},
      {"Esc closes the candidates and the syllable stays",
       {{editing("한")},
        {hanja},
        {raw(pckey::esc), editing("한")},
        {raw(pckey::enter), editing(""), text("한")}},
       j("한") + enter,
       ""},
      {"the hanja key with nothing composed is nothing", {{hanja}, {raw(pckey::left)}}, left, ""},
      {"hanja and symbols as their Johab codes", {{text("漢·")}}, "\xf7\xd3\xd9\x34", ""},
  };
  for (const Case& c : cases) {
    TextInputOrder order;
    // A marker no composition can equal, so that a case where none was reported can be told from
    // one that ended with an empty composition.
    std::string composing = "unset";
    EXPECT_EQ(played(order, c.looks, &composing), c.keys) << c.what;
    // Skipped only when no syllable is expected and none was reported. If one is expected but no
    // editing event came through, the marker is compared and the case fails.
    if (!c.composing.empty() || composing != "unset") {
      EXPECT_EQ(composing, c.composing) << c.what;
    }
  }
}

TEST(TextInputOrder, TurningTextInputOffForgetsTheSyllable) {
  TextInputOrder order;
  std::string composing;
  played(order, {{editing("마")}}, &composing);
  EXPECT_TRUE(order.composing());
  order.reset();
  // Without the reset this Backspace would be held as the input method's, and since no passed
  // event follows it, it would be dropped and the result would be empty.
  EXPECT_EQ(played(order, {{raw(pckey::backspace)}}, &composing), backspace)
      << "a Backspace in the next field is a key";
}

}  // namespace
