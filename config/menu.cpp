// The menu engine and the table of the eleven menus.
#include "config/menu.h"

#include <cstdlib>
#include <cstring>

#include "config/colorscreens.h"
#include "config/configfile.h"
#include "config/helpdir.h"
#include "config/keyboard.h"
#include "config/program.h"
#include "hangul/display.h"
#include "hangul/frames.h"
#include "hangul/text.h"
#include "johab/literal.h"

namespace {

// The text starts in column 1, just inside the frame. The null handler is not called, since
// menustep looks at kind first and takes submenu, a menutable index, as the next current menu.
constexpr MenuItem submenuitem(int16_t row, const char* text, char hotkey, int16_t submenu) {
  return {1, row, text, hotkey, ITEM_SUBMENU, submenu, 0, {.plain = nullptr}};
}

// A passindex of 0 makes menustep call handler.plain, the union member set here; the submenu of 0
// is not read for this kind.
constexpr MenuItem handleritem(int16_t row, const char* text, char hotkey, void (*handler)()) {
  return {1, row, text, hotkey, ITEM_HANDLER, 0, 0, {.plain = handler}};
}

// An item of a section menu: the colour label of element `index` of group G, whose handler gets the
// item's index.
template <ColorGroup G>
constexpr MenuItem coloritem(int16_t index, char hotkey) {
  // The item keeps a pointer to the label, so text rewritten in place shows at the next redraw.
  // Row 2 + index leaves row 1 empty under the title line, and passindex 1 matches the indexed
  // member of the union.
  const char* label = colorlabels[colorlabelfirst[G] + index].text;
  return {1, static_cast<int16_t>(2 + index), label, hotkey, ITEM_HANDLER, 0,
          1, {.indexed = setcolorentry<G>}};
}

// The last item's text sets the right edge of the box, so the texts of one menu should be equally
// long: here 21 bytes each.
const MenuItem mainitems[] = {
    submenuitem(2, "  C: 색  상  조  정  "_johab, 'C', 1),
    handleritem(3, "  H: 도    움    말  "_johab, 'H', edithelpdir),
    handleritem(4, "  S: 저장하고끝내기  "_johab, 'S', saveandexit),
    handleritem(5, "  A: 취          소  "_johab, 'A', quitprogram),
};

const MenuItem coloritems[] = {
    submenuitem(2, " U: 사용자  정의 "_johab, 'U', 2),
    handleritem(3, " C: 컴퓨터  정의 "_johab, 'C', setdefaultcolors),
};

// The submenu numbers are positions in menutable, so they must change together with the order of
// that table.
const MenuItem useritems[] = {
    submenuitem(2, "   M: 메 인 메 뉴   "_johab, 'M', 3),
    submenuitem(3, "   W: 창       문   "_johab, 'W', 4),
    submenuitem(4, "   E: 잘못됨 상자   "_johab, 'E', 5),
    submenuitem(5, "   V: 확 인  상자   "_johab, 'V', 6),
    submenuitem(6, "   H: 도 움 말 창   "_johab, 'H', 7),
    submenuitem(7, "   S: 타   이  틀   "_johab, 'S', 8),
    submenuitem(8, "   T: 그래픽 문자   "_johab, 'T', 9),
    submenuitem(9, "   O: 잡 동 사 니   "_johab, 'O', 10),
};

const MenuItem mainmenuitems[] = {
    coloritem<GROUP_MAINMENU>(0, 'B'), coloritem<GROUP_MAINMENU>(1, 'S'),
    coloritem<GROUP_MAINMENU>(2, 'I'), coloritem<GROUP_MAINMENU>(3, 'T'),
    coloritem<GROUP_MAINMENU>(4, 'A'),
};

const MenuItem windowitems[] = {
    coloritem<GROUP_WINDOW>(0, 'B'),
    coloritem<GROUP_WINDOW>(1, 'O'),
    coloritem<GROUP_WINDOW>(2, 'M'),
    coloritem<GROUP_WINDOW>(3, 'S'),
};

const MenuItem errorboxitems[] = {
    coloritem<GROUP_ERRORBOX>(0, 'B'),
    coloritem<GROUP_ERRORBOX>(1, 'I'),
    coloritem<GROUP_ERRORBOX>(2, 'T'),
    coloritem<GROUP_ERRORBOX>(3, 'L'),
};

const MenuItem confirmboxitems[] = {
    coloritem<GROUP_CONFIRMBOX>(0, 'W'),
    coloritem<GROUP_CONFIRMBOX>(1, 'B'),
    coloritem<GROUP_CONFIRMBOX>(2, 'M'),
};

const MenuItem helpwindowitems[] = {
    coloritem<GROUP_HELPWINDOW>(0, 'C'),
    coloritem<GROUP_HELPWINDOW>(1, 'W'),
    coloritem<GROUP_HELPWINDOW>(2, 'L'),
    coloritem<GROUP_HELPWINDOW>(3, 'T'),
};

const MenuItem titleitems[] = {
    coloritem<GROUP_TITLE>(0, 'T'),
    coloritem<GROUP_TITLE>(1, 'W'),
    coloritem<GROUP_TITLE>(2, 'D'),
};

const MenuItem graphicsitems[] = {
    coloritem<GROUP_GRAPHICS>(0, 'C'),
    coloritem<GROUP_GRAPHICS>(1, 'W'),
    coloritem<GROUP_GRAPHICS>(2, 'T'),
    coloritem<GROUP_GRAPHICS>(3, 'S'),
};

const MenuItem miscitems[] = {
    coloritem<GROUP_MISC>(0, 'I'), coloritem<GROUP_MISC>(1, 'T'), coloritem<GROUP_MISC>(2, 'R'),
    coloritem<GROUP_MISC>(3, 'N'), coloritem<GROUP_MISC>(4, 'M'), coloritem<GROUP_MISC>(5, 'S'),
    coloritem<GROUP_MISC>(6, 'B'), coloritem<GROUP_MISC>(7, 'L'), coloritem<GROUP_MISC>(8, 'H'),
};

// The sets below are filled by position, so the order of these fields matters.
struct MenuColors {
  int16_t text, frame, back, hiback, hitext, hotkey, title;
};
constexpr MenuColors mainmenucolors = {7, 15, 1, 7, 15, 14, 15};
constexpr MenuColors colormenucolors = {15, 15, 3, 4, 15, 14, 15};
constexpr MenuColors usermenucolors = {15, 15, 2, 5, 15, 14, 15};
constexpr MenuColors sectioncolors = {0, 0, 15, 0, 15, 4, 0};

// N is taken from the array, so count can't drift from the number of items. The record keeps only
// a pointer to them, so the array must live as long as the table.
template <std::size_t N>
constexpr MenuRecord menu(int16_t left, int16_t top, const MenuItem (&items)[N], MenuColors c,
                          const char* title, int16_t parent) {
  // The values follow the field order of MenuRecord. The 4 is the frame style, which gives the box
  // a shadow, and the zeros after N and parent start the menu on its first item and not yet open.
  return {left,
          top,
          items,
          c.text,
          4,
          c.frame,
          c.back,
          c.hiback,
          c.hitext,
          c.hotkey,
          title,
          c.title,
          static_cast<int16_t>(N),
          0,
          MENU_VERTICAL,
          nullptr,
          parent,
          0};
}

}  // namespace

// A menu's position here is its number in submenu, parent and currentmenu. The parent 0 of the
// first menu is never followed, because runmenu ignores Esc there.
MenuRecord menutable[menucount] = {
    menu(30, 6, mainitems, mainmenucolors, " 항목 선택 "_johab, 0),
    menu(35, 8, coloritems, colormenucolors, " 색상 조정 "_johab, 0),
    menu(38, 10, useritems, usermenucolors, " 사용자 정의 "_johab, 1),
    menu(8, 12, mainmenuitems, sectioncolors, " 메인 메뉴 "_johab, 2),
    menu(8, 12, windowitems, sectioncolors, " 창 문 "_johab, 2),
    menu(8, 12, errorboxitems, sectioncolors, " 잘못됨 상자"_johab, 2),
    menu(8, 12, confirmboxitems, sectioncolors, " 확인 상자 "_johab, 2),
    menu(8, 12, helpwindowitems, sectioncolors, " 도움말 창 "_johab, 2),
    menu(8, 12, titleitems, sectioncolors, " 타이틀 "_johab, 2),
    menu(8, 12, graphicsitems, sectioncolors, " 그래픽 문자 "_johab, 2),
    menu(8, 12, miscitems, sectioncolors, " 잡동사니 "_johab, 2),
};

// Besides choosing the record in menustep, this decides in runmenu whether Esc may leave, so a
// direct caller of runmenu has to set it to match the menu passed.
int16_t currentmenu = 0;

// restoreregion releases the buffers with std::free, so a replacement must return memory from
// malloc, or null to report failure.
void* (*regionallocator)(std::size_t bytes) = std::malloc;

namespace {

bool hasshadow(const MenuRecord& m) {
  return m.framestyle == 4 || m.framestyle == -4;
}

// Both corners belong to the rectangle, which is why they are clamped to the last column and row
// and not to the counts.
struct Rect {
  int16_t left, top, right, bottom;
};

// The part of a rectangle that lies on the screen: the shadow of a box near the bottom can reach a
// row below the last one (menu 10 on the 25-row Hercules screen).
Rect onscreen(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // With 25 rows, menu 10 asks for bottom 23 + 2 = 25 and gets 24.
  auto clamp = [](int16_t v, int16_t last) -> int16_t { return v < 0 ? 0 : v > last ? last : v; };
  return {clamp(left, hancols - 1), clamp(top, hanrows - 1), clamp(right, hancols - 1),
          clamp(bottom, hanrows - 1)};
}

void drawitem(int16_t left, int16_t top, const MenuItem& item, int16_t fg, int16_t bg) {
  hanprintxy(left + item.col, top + item.row, item.text, fg, bg);
}

// Repaints one cell over text that is already drawn, so it has to come after drawitem. It uses the
// normal background and is therefore left out for the highlighted item.
void drawhotkey(int16_t left, int16_t top, const MenuItem& item, const MenuRecord& m) {
  const int16_t i = hotkeyindex(item.text, item.hotkey);
  drawchar(left + item.col + i, top + item.row, item.text[i], m.hotkeycolor, m.backcolor);
}

}  // namespace

// Only the last item is measured. For menu 0 the right edge is 30 + 1 + 21 = 52 and the bottom is
// 6 + 5 + 1 = 12. An empty menu still reads items[0], so the array needs at least one element.
MenuExtent menuextent(const MenuRecord& m) {
  const MenuItem& last = m.items[m.count == 0 ? 0 : m.count - 1];
  auto right = static_cast<int16_t>(m.left + last.col + std::strlen(last.text));
  if (m.orientation == MENU_HORIZONTAL) ++right;
  return {right, static_cast<int16_t>(m.top + last.row + 1)};
}

int16_t hotkeyindex(const char* text, char key) {
  const char* p = std::strchr(text, key);
  // strchr would find the terminator for a key of 0, so that case is turned into 0 as well. The
  // search goes by bytes, and the second byte of a Johab character can equal a letter, so the hot
  // key should stand before the Hangul.
  return p && key != '\0' ? static_cast<int16_t>(p - text) : 0;
}

int16_t hotkeyitem(const MenuRecord& m, int16_t key) {
  // The range is tested on the full code before folding: Delete, 256 + 83, must not be cut down to
  // "S".
  if (key < 32 || key > 126) return -1;
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  // When two items share a letter, the first one wins.
  for (int16_t i = 0; i < m.count; ++i)
    if (m.items[i].hotkey == key) return i;
  return -1;
}

uint8_t* saveregion(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  const Rect r = onscreen(left, top, right, bottom);
  auto* buffer =
      static_cast<uint8_t*>(regionallocator(hanimagesize(r.left, r.top, r.right, r.bottom)));
  // outofmemory ends the program, so the copy below always has a buffer.
  if (!buffer) outofmemory();
  hangetimage(r.left, r.top, r.right, r.bottom, buffer);
  return buffer;
}

// Must be given the same corners as saveregion, so that clipping yields the rectangle the buffer
// was made for. The buffer is gone afterwards and the caller has to drop its pointer.
void restoreregion(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* buffer) {
  const Rect r = onscreen(left, top, right, bottom);
  hanputimage(r.left, r.top, r.right, r.bottom, buffer);
  std::free(buffer);
}

void drawchar(int16_t column, int16_t row, char character, int16_t foreground, int16_t background) {
  const char text[2] = {character, '\0'};
  hanprintxy(column, row, text, foreground, background);
}

void drawitems(int16_t left, int16_t top, const MenuRecord& m) {
  for (int16_t i = 0; i < m.count; ++i) {
    drawitem(left, top, m.items[i], m.textcolor, m.backcolor);
    drawhotkey(left, top, m.items[i], m);
  }
}

// The previous item's hot key goes on after its text, which would cover it. The two items must
// differ, or the hot key would be painted in normal colours on the highlighted item; runmenu calls
// this only after a move.
void redrawitems(int16_t left, int16_t top, const MenuRecord& m, int16_t previous) {
  drawitem(left, top, m.items[previous], m.textcolor, m.backcolor);
  drawitem(left, top, m.items[m.current], m.hitextcolor, m.hibackcolor);
  drawhotkey(left, top, m.items[previous], m);
}

void drawmenu(int16_t left, int16_t top, int16_t right, int16_t bottom, const MenuRecord& m) {
  hanbar(left, top, right, bottom, m.backcolor);
  if (hasshadow(m)) {
    // The larger box goes first and the plain frame is laid over it, so that only the extra column
    // and row remain visible as shadow.
    hanbox(left, top, right + 1, bottom + 1, m.framestyle, hanadapter == ADAPTER_HERCULES ? 15 : 0);
    hanbox(left, top, right, bottom, 0, m.framecolor);
  } else {
    hanbox(left, top, right, bottom, m.framestyle, m.framecolor);
  }
  // A Hangul character takes two bytes in Johab and two columns on the screen, so the byte length
  // serves as the width. Menu 1 puts its 11-byte title at 35 + 9 - 5 + 1 = 40.
  const auto titlelength = static_cast<int16_t>(std::strlen(m.title));
  hanprintxy(left + (right - left) / 2 - titlelength / 2 + 1, top, m.title, m.titlecolor,
             m.backcolor);
  drawitems(left, top, m);
  drawitem(left, top, m.items[m.current], m.hitextcolor, m.hibackcolor);
}

int16_t runmenu(MenuRecord& m) {
  // The extent is worked out anew on each call, while the saved screen may come from an earlier
  // one. The last item's text must therefore keep its length while the menu is open.
  const MenuExtent e = menuextent(m);
  const int16_t s = hasshadow(m) ? 2 : 1;
  // An open menu is still on the screen; saving again would store the box itself and lose the
  // buffer with the picture under it. The box is redrawn in either case, which shows changed
  // labels.
  if (!m.isopen) m.saveunder = saveregion(m.left, m.top, e.right + s, e.bottom + s);
  drawmenu(m.left, m.top, e.right, e.bottom, m);
  const bool vertical = m.orientation == MENU_VERTICAL;
  for (;;) {
    const int16_t previous = m.current;
    bool chosen = false;
    const int16_t key = getkey(0);
    if (key == kKeyEnter) {
      chosen = true;
    } else if (key == kKeyEsc) {
      // In menu 0 the key has no effect and the loop reads the next one.
      if (currentmenu != 0) {
        restoreregion(m.left, m.top, e.right + s, e.bottom + s, m.saveunder);
        m.saveunder = nullptr;
        return kKeyEsc;
      }
    } else if (key == kKeyUp || key == kKeyLeft) {
      // An arrow across the menu's direction is swallowed here without moving anything.
      if (key == (vertical ? kKeyUp : kKeyLeft))
        m.current = m.current == 0 ? m.count - 1 : m.current - 1;
    } else if (key == kKeyDown || key == kKeyRight) {
      if (key == (vertical ? kKeyDown : kKeyRight))
        m.current = m.current == m.count - 1 ? 0 : m.current + 1;
    } else if (const int16_t i = hotkeyitem(m, key); i >= 0) {
      m.current = i;
      chosen = true;
    }
    // Done before returning, so a hot key's item is already highlighted when a submenu covers part
    // of this box. On a choice the box stays up and saveunder stays allocated.
    if (m.current != previous) redrawitems(m.left, m.top, m, previous);
    if (chosen) return 0;
  }
}

void menustep(MenuRecord* menus) {
  MenuRecord& m = menus[currentmenu];
  if (runmenu(m) != 0) {
    // The next opening has to save the screen afresh. The parent still has isopen set, so it is
    // only redrawn on the next pass.
    m.isopen = 0;
    currentmenu = m.parent;
    return;
  }
  // Set before the action, so that coming back here from a handler or a submenu doesn't save the
  // screen a second time.
  m.isopen = 1;
  const MenuItem& item = m.items[m.current];
  if (item.kind == ITEM_SUBMENU)
    currentmenu = item.submenu;
  else if (item.passindex)
    item.handler.indexed(m.current);
  else
    item.handler.plain();
}

void menuloop(MenuRecord* menus) {
  for (;;) menustep(menus);
}
