#pragma once
// What a list box or a container shows of its items, as a person reading the
// screen would list it. Read on the control's own thread.
#include <platform/pm.h>

#include <string>
#include <vector>

namespace pm {

struct ShownItem {
  std::vector<std::string> texts;  // one per column, or the item's own text
  bool selected = false;
  bool cursored = false;
  bool inView = false;  // rect is where the item is shown
  RECTL rect{};         // the item's row, in the control's window coordinates
};

struct ShownItems {
  std::vector<std::string> columns;  // the titles of a container's detail columns
  std::vector<ShownItem> items;      // in the control's order
};

// False when the window is not of that class.
bool ListBoxItems(HWND hwnd, ShownItems& out);
bool ContainerItems(HWND hwnd, ShownItems& out);

}  // namespace pm
