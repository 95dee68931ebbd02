#pragma once
// The table-driven menu engine: eleven menus described as data, cascading boxes drawn over each
// other with the screen under each box saved and restored, a highlight moved with the arrow keys,
// hot keys, and items that open a submenu or call a handler.
#include <cstddef>
#include <cstdint>

constexpr int menucount = 11;

enum : int16_t { ITEM_SUBMENU = 0, ITEM_HANDLER = 1 };
enum : int16_t { MENU_VERTICAL = 0, MENU_HORIZONTAL = 1 };

// The action of a handler item; passindex says which member is set.
union MenuHandler {
  void (*plain)();
  void (*indexed)(int16_t index);
};

struct MenuItem {
  int16_t col;        // relative to the menu's left
  int16_t row;        // relative to the menu's top
  const char* text;   // Johab; the labels of menus 3-10 are rewritten in place
  char hotkey;        // upper-case letter that also occurs in text
  int16_t kind;       // ITEM_SUBMENU or ITEM_HANDLER
  int16_t submenu;    // ITEM_SUBMENU: the menu to open
  int16_t passindex;  // ITEM_HANDLER: non-zero passes the item's index to the handler
  MenuHandler handler;
};

struct MenuRecord {
  int16_t left;
  int16_t top;  // the frame line that carries the title
  const MenuItem* items;
  int16_t textcolor;
  int16_t framestyle;  // hanbox style; 4 and -4 give a shadow and a style 0 frame
  int16_t framecolor;
  int16_t backcolor;
  int16_t hibackcolor;
  int16_t hitextcolor;
  int16_t hotkeycolor;
  const char* title;
  int16_t titlecolor;
  int16_t count;
  int16_t current;      // the highlighted item, kept when the menu is left
  int16_t orientation;  // MENU_VERTICAL (Up/Down) or MENU_HORIZONTAL (Left/Right)
  uint8_t* saveunder;   // the screen under the box while it is shown
  int16_t parent;       // the menu Esc returns to
  int16_t isopen;       // 1 once an item was chosen while the box is on screen
};

extern MenuRecord menutable[menucount];
extern int16_t currentmenu;

// Runs the menus forever; the program ends inside the item handlers.
[[noreturn]] void menuloop(MenuRecord* menus);
// One pass of menuloop: runs the current menu and acts on its result.
void menustep(MenuRecord* menus);
// Opens (or redraws) the menu and reads keys until an item is chosen (0, its index in current) or
// Esc leaves the menu (27). Esc is ignored in menu 0.
int16_t runmenu(MenuRecord& menu);

void drawmenu(int16_t left, int16_t top, int16_t right, int16_t bottom, const MenuRecord& menu);
void drawitems(int16_t left, int16_t top, const MenuRecord& menu);
void redrawitems(int16_t left, int16_t top, const MenuRecord& menu, int16_t previous);

struct MenuExtent {
  int16_t right;
  int16_t bottom;
};
// The box ends one row below the last item and at the end of its text.
MenuExtent menuextent(const MenuRecord& menu);

// Index of the first byte of text equal to key; 0 when there is none.
int16_t hotkeyindex(const char* text, char key);
// The item whose hot key a key code chooses, or -1. Only character keys 32..126 take part, a-z
// folded to upper case; extended keys never choose an item.
int16_t hotkeyitem(const MenuRecord& menu, int16_t key);

// Copies the cell rectangle, clipped to the screen, into a new buffer. When the buffer cannot be
// allocated the program ends through outofmemory().
uint8_t* saveregion(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Puts the buffer back on the same rectangle (clipped alike) and frees it.
void restoreregion(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* buffer);
// Where saveregion takes its buffers (std::malloc); tests make it fail.
extern void* (*regionallocator)(std::size_t bytes);

// Draws one single-byte character at a cell.
void drawchar(int16_t column, int16_t row, char character, int16_t foreground, int16_t background);
