// How a container lays out its rows (details: columns under titles; tree:
// indented rows with expanders and lines; otherwise a list of the records'
// icon texts) and draws them.
#include "container.h"

#include <algorithm>

namespace pm::container {

namespace {

constexpr LONG kCellPad = 4;    // each side of a label's text in the tree, icon and name views
constexpr LONG kColumnPad = 8;  // each side of a column's title and data, clear of the separators
constexpr LONG kTitleRoom = 7; // above and below the titles together
constexpr LONG kIndent = 18;   // one tree level
constexpr LONG kBox = 9;       // an expander's square
constexpr LONG kLineColor = SYSCLR_WINDOWFRAME;

ULONG Alignment(ULONG fl) {
  if (fl & CFA_RIGHT) return DT_RIGHT;
  if (fl & CFA_CENTER) return DT_CENTER;
  return DT_LEFT;
}

void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1) {
  POINTL from{x0, y0}, to{x1, y1};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

void Outline(HPS hps, const RECTL& r) {
  Line(hps, r.xLeft, r.yBottom, r.xRight - 1, r.yBottom);
  Line(hps, r.xRight - 1, r.yBottom, r.xRight - 1, r.yTop - 1);
  Line(hps, r.xRight - 1, r.yTop - 1, r.xLeft, r.yTop - 1);
  Line(hps, r.xLeft, r.yTop - 1, r.xLeft, r.yBottom);
}

const char* TitleOf(const FIELDINFO& f) { return f.pTitleData ? static_cast<const char*>(f.pTitleData) : ""; }

}  // namespace

const std::vector<Record*>& Container::Rows() {
  if (!rowsDirty_) return rows_;
  rows_.clear();
  for (Record* r = top_.first; r;) {
    r->row = rows_.size();
    rows_.push_back(r);
    if (TreeView() && r->children.first && (r->core->flRecordAttr & CRA_EXPANDED)) {
      r = r->children.first;
      continue;
    }
    while (r && !r->next) r = r->parent;
    if (r) r = r->next;
  }
  if (topRow_ >= rows_.size()) topRow_ = rows_.empty() ? 0 : rows_.size() - 1;
  rowsDirty_ = false;
  return rows_;
}

void Container::LayoutColumns(HPS hps) {
  std::string buffer;
  for (Field* field : columns_) {
    const FIELDINFO& f = *field->info;
    LONG width = static_cast<LONG>(f.cxWidth);
    if (width == 0) {
      for (Record* r = top_.first; r; r = r->next)
        width = std::max(width, GpiQueryTextWidth(hps, -1, FieldText(f, *r, buffer)));
      width = std::max(width, GpiQueryTextWidth(hps, -1, TitleOf(f)));
    }
    field->width = width + 2 * kColumnPad;
  }
  widthsDirty_ = false;
}

Metrics Container::Measure(HPS hps) {
  Metrics m;
  GpiQueryFontHeight(hps, &m.ascender, &m.descender);
  LONG content = m.ascender + m.descender + 2;
  if (!DetailView() && (flWindowAttr_ & CV_ICON)) {
    m.iconWidth = slBitmapOrIcon_.cx;
    content = std::max<LONG>(content, slBitmapOrIcon_.cy);
  }
  m.rowHeight = std::max<LONG>(1, content + cyLineSpacing_);
  if (DetailView() && (flWindowAttr_ & CA_DETAILSVIEWTITLES)) m.titleHeight = m.ascender + m.descender + kTitleRoom;
  m.client = ClientRect();
  m.rowsTop = m.client.yTop - m.titleHeight;
  m.visibleRows = static_cast<size_t>(std::max<LONG>(1, (m.rowsTop - m.client.yBottom) / m.rowHeight));
  if (DetailView() && widthsDirty_) LayoutColumns(hps);
  return m;
}

Metrics Container::WindowMetrics() {
  HPS hps = WinGetPS(hwnd_);
  Metrics m = Measure(hps);
  WinReleasePS(hps);
  return m;
}

LONG Container::RowTop(const Metrics& m, size_t row) const {
  return m.rowsTop - (static_cast<LONG>(row) - static_cast<LONG>(topRow_)) * m.rowHeight;
}

LONG Container::RowIndent(const Record& r) const {
  LONG level = 0;
  if (TreeView())
    for (const Record* p = r.parent; p; p = p->parent) ++level;
  return kCellPad + level * kIndent;
}

bool Container::HasExpander(const Record& r) const { return TreeView() && r.children.first; }

void Container::InvalidateAll() { WinInvalidateRect(hwnd_, nullptr, FALSE); }

void Container::InvalidateRow(const Record& r) {
  if (!Shown(r) || r.row < topRow_) return;
  Metrics m = WindowMetrics();
  LONG top = RowTop(m, r.row);
  RECTL area{m.client.xLeft, std::max(top - m.rowHeight, m.client.yBottom), m.client.xRight, top};
  if (area.yTop > area.yBottom) WinInvalidateRect(hwnd_, &area, FALSE);
}

void Container::DrawTitles(HPS hps, const Metrics& m) {
  RECTL band{m.client.xLeft, m.rowsTop, m.client.xRight, m.client.yTop};
  WinFillRect(hps, &band, SYSCLR_WINDOW);
  GpiSetColor(hps, kLineColor);
  LONG x = -xScroll_;
  for (const Field* field : columns_) {
    const FIELDINFO& f = *field->info;
    RECTL text{x + kColumnPad, m.rowsTop + 1, x + field->width - kColumnPad, m.client.yTop};
    WinDrawText(hps, -1, TitleOf(f), &text, SYSCLR_WINDOWTEXT, SYSCLR_WINDOW, Alignment(f.flTitle) | DT_VCENTER);
    if (f.flData & CFA_HORZSEPARATOR) Line(hps, x, m.rowsTop, x + field->width - 1, m.rowsTop);
    x += field->width;
  }
  if (flWindowAttr_ & CA_TITLESEPARATOR) Line(hps, m.client.xLeft, m.rowsTop, m.client.xRight - 1, m.rowsTop);
}

void Container::DrawDetailRow(HPS hps, const Metrics& m, const Record& r) {
  const LONG top = RowTop(m, r.row);
  const bool selected = r.core->flRecordAttr & CRA_SELECTED;
  RECTL row{m.client.xLeft, top - m.rowHeight, m.client.xRight, top};
  if (selected) WinFillRect(hps, &row, SYSCLR_HILITEBACKGROUND);
  const LONG fore = selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT;
  const LONG back = selected ? SYSCLR_HILITEBACKGROUND : SYSCLR_WINDOW;
  std::string buffer;
  LONG x = -xScroll_;
  for (const Field* field : columns_) {
    const FIELDINFO& f = *field->info;
    RECTL cell{x + kColumnPad, row.yBottom, x + field->width - kColumnPad, top};
    WinDrawText(hps, -1, FieldText(f, r, buffer), &cell, fore, back, Alignment(f.flData) | DT_VCENTER);
    x += field->width;
  }
  if (&r == cursor_) {
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    Outline(hps, row);
  }
}

void Container::DrawTreeLines(HPS hps, const Metrics& m, const Record& r, LONG top) {
  GpiSetColor(hps, kLineColor);
  const LONG bottom = top - m.rowHeight, mid = top - m.rowHeight / 2;
  const LONG x = RowIndent(r) + kBox / 2;
  for (const Record* a = r.parent; a; a = a->parent)
    if (a->next) {
      LONG ax = RowIndent(*a) + kBox / 2;
      Line(hps, ax, bottom, ax, top - 1);
    }
  if (r.prev || r.parent) Line(hps, x, mid, x, top - 1);
  if (r.next) Line(hps, x, bottom, x, mid);
  Line(hps, x, mid, x + kBox / 2 + 4, mid);
}

void Container::DrawTreeRow(HPS hps, const Metrics& m, const Record& r) {
  const LONG top = RowTop(m, r.row);
  const LONG bottom = top - m.rowHeight, mid = top - m.rowHeight / 2;
  const LONG indent = RowIndent(r);
  if (TreeView() && (flWindowAttr_ & CA_TREELINE)) DrawTreeLines(hps, m, r, top);
  if (HasExpander(r)) {
    RECTL box{indent, mid - kBox / 2, indent + kBox, mid - kBox / 2 + kBox};
    WinFillRect(hps, &box, SYSCLR_WINDOW);
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    Outline(hps, box);
    Line(hps, indent + 2, mid, indent + kBox - 3, mid);
    if (!(r.core->flRecordAttr & CRA_EXPANDED)) Line(hps, indent + kBox / 2, box.yBottom + 2, indent + kBox / 2, box.yTop - 3);
  }
  LONG x = TreeView() ? indent + kBox + 5 : indent;
  if (m.iconWidth) {
    if (r.core->hptrIcon) WinDrawPointer(hps, x, bottom + (m.rowHeight - slBitmapOrIcon_.cy) / 2, r.core->hptrIcon, DP_NORMAL);
    x += m.iconWidth + 4;
  }
  const char* text = TreeView() ? r.core->pszTree : r.core->pszIcon;
  if (!text) text = "";
  const bool selected = r.core->flRecordAttr & CRA_SELECTED;
  RECTL label{x, bottom, x + GpiQueryTextWidth(hps, -1, text) + 2 * kCellPad, top};
  WinDrawText(hps, -1, text, &label, selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT,
              SYSCLR_HILITEBACKGROUND, DT_CENTER | DT_VCENTER | (selected ? DT_ERASERECT : 0));
  if (&r == cursor_) {
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    Outline(hps, label);
  }
}

void Container::Paint() {
  Rows();
  UpdateScrollBars(WindowMetrics());
  RECTL update;
  HPS hps = WinBeginPaint(hwnd_, NULLHANDLE, &update);
  const Metrics m = Measure(hps);
  WinFillRect(hps, &update, SYSCLR_WINDOW);
  for (size_t i = topRow_; i < rows_.size(); ++i) {
    const LONG top = RowTop(m, i);
    if (top <= std::max(update.yBottom, m.client.yBottom)) break;
    if (top - m.rowHeight >= update.yTop) continue;
    if (DetailView()) DrawDetailRow(hps, m, *rows_[i]);
    else DrawTreeRow(hps, m, *rows_[i]);
  }
  if (DetailView()) {
    if (m.titleHeight) DrawTitles(hps, m);
    GpiSetColor(hps, kLineColor);
    LONG x = -xScroll_;
    for (const Field* field : columns_) {
      x += field->width;
      if (field->info->flData & CFA_SEPARATOR) Line(hps, x - 1, m.client.yBottom, x - 1, m.client.yTop - 1);
    }
  }
  WinEndPaint(hps);
}

}  // namespace pm::container
