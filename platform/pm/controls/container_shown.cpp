// What the container shows of its records, for reading the screen from
// outside: texts as the view has them, emphasis, and each row in view.
#include "container.h"

#include "controls.h"
#include "controlstate.h"

namespace pm {

bool ContainerItems(HWND hwnd, ShownItems& out) {
  container::Container* object = HasClass(hwnd, WC_CONTAINER) ? StateOf<container::Container>(hwnd) : nullptr;
  if (!object) return false;
  object->ListShown(out);
  return true;
}

namespace container {

void Container::ListShown(ShownItems& out) {
  Rows();
  const Metrics m = WindowMetrics();
  if (DetailView())
    for (const Field* field : columns_)
      out.columns.push_back(field->info->pTitleData ? static_cast<const char*>(field->info->pTitleData) : "");
  std::string buffer;
  for (Record* r = FirstRecord(); r; r = PreorderNext(r)) {
    const ULONG attr = r->core->flRecordAttr;
    ShownItem item;
    item.selected = attr & CRA_SELECTED;
    item.cursored = r == cursor_;
    if (DetailView()) {
      for (const Field* field : columns_) item.texts.push_back(FieldText(*field->info, *r, buffer));
    } else {
      const char* text = TreeView() ? r->core->pszTree : r->core->pszIcon;
      item.texts.push_back(text ? text : "");
    }
    if (Shown(*r) && r->row >= topRow_) {
      const LONG top = RowTop(m, r->row);
      item.inView = top - m.rowHeight >= m.client.yBottom;
      if (item.inView) item.rect = {m.client.xLeft, top - m.rowHeight, m.client.xRight, top};
    }
    out.items.push_back(std::move(item));
  }
}

}  // namespace container
}  // namespace pm
