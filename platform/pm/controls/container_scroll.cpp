// The container's scroll bars: each shown while the rows or the detail
// columns do not fit, and what a person does with them scrolls the view.
#include "container.h"

#include <algorithm>

namespace pm::container {

namespace {

constexpr LONG kBar = 16;           // a scroll bar's thickness
constexpr LONG kColumnStep = 16;    // pixels of one horizontal line step
constexpr LONG kMaxPosition = 0x7FFF;  // scroll bar positions are shorts
constexpr ULONG kVerticalId = 0x7FF0, kHorizontalId = 0x7FF1;

// How many units of a range one scroll bar position stands for.
LONG UnitOf(LONG range) { return std::max<LONG>(1, (range + kMaxPosition - 1) / kMaxPosition); }

bool Showing(HWND bar) { return bar && (WinQueryWindowULong(bar, QWL_STYLE) & WS_VISIBLE); }

// Shows the bar at the place given, making it on first use; hides it when not wanted.
void Place(HWND owner, HWND& bar, ULONG style, ULONG id, bool wanted, const RECTL& at) {
  if (!wanted) {
    if (Showing(bar)) WinShowWindow(bar, FALSE);
    return;
  }
  const LONG cx = at.xRight - at.xLeft, cy = at.yTop - at.yBottom;
  if (!bar) bar = WinCreateWindow(owner, WC_SCROLLBAR, "", style, at.xLeft, at.yBottom, cx, cy, owner, HWND_TOP, id,
                                  nullptr, nullptr);
  SWP now;
  WinQueryWindowPos(bar, &now);
  if (now.x != at.xLeft || now.y != at.yBottom || now.cx != cx || now.cy != cy)
    WinSetWindowPos(bar, NULLHANDLE, at.xLeft, at.yBottom, cx, cy, SWP_MOVE | SWP_SIZE);
  if (!Showing(bar)) WinShowWindow(bar, TRUE);
}

void SetRange(HWND bar, LONG position, LONG last, LONG visible, LONG total) {
  const LONG unit = UnitOf(last), thumbUnit = UnitOf(total);
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMLONG(ULONG(position / unit)), MPFROM2SHORT(0, USHORT((last + unit - 1) / unit)));
  WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(USHORT(visible / thumbUnit), USHORT(total / thumbUnit)), nullptr);
}

}  // namespace

RECTL Container::ClientRect() const {
  RECTL r;
  WinQueryWindowRect(hwnd_, &r);
  if (Showing(vertical_)) r.xRight = std::max(r.xLeft, r.xRight - kBar);
  if (Showing(horizontal_)) r.yBottom = std::min(r.yTop, r.yBottom + kBar);
  return r;
}

LONG Container::ContentWidth() const {
  if (!DetailView()) return 0;
  LONG width = 0;
  for (const Field* field : columns_) width += field->width;
  return width;
}

void Container::UpdateScrollBars(const Metrics& m) {
  RECTL window;
  WinQueryWindowRect(hwnd_, &window);
  const LONG rowsHeight = window.yTop - m.titleHeight;
  const LONG rows = static_cast<LONG>(rows_.size());
  auto rowsFit = [&](LONG below) { return rows * m.rowHeight <= rowsHeight - below; };
  const LONG content = ContentWidth();
  bool vertical = !rowsFit(0);
  const bool horizontal = content > window.xRight - (vertical ? kBar : 0);
  if (horizontal && !vertical) vertical = !rowsFit(kBar);
  const LONG below = horizontal ? kBar : 0, right = window.xRight - (vertical ? kBar : 0);
  Place(hwnd_, vertical_, SBS_VERT, kVerticalId, vertical, {right, below, window.xRight, window.yTop});
  Place(hwnd_, horizontal_, SBS_HORZ, kHorizontalId, horizontal, {0, 0, right, kBar});

  const LONG visible = std::max<LONG>(1, (rowsHeight - below) / m.rowHeight);
  const LONG lastTop = std::max<LONG>(0, rows - visible), lastX = std::max<LONG>(0, content - right);
  if (LONG(topRow_) > lastTop || xScroll_ > lastX) {
    topRow_ = std::min<size_t>(topRow_, lastTop);
    xScroll_ = std::min(xScroll_, lastX);
    InvalidateAll();
  }
  if (vertical) SetRange(vertical_, LONG(topRow_), lastTop, visible, rows);
  if (horizontal) SetRange(horizontal_, xScroll_, lastX, right, content);
}

void Container::ScrollTo(size_t topRow, LONG xScroll) {
  const Metrics m = WindowMetrics();
  const size_t lastTop = rows_.size() > m.visibleRows ? rows_.size() - m.visibleRows : 0;
  const LONG clientWidth = m.client.xRight - m.client.xLeft;
  topRow = std::min(topRow, lastTop);
  xScroll = std::clamp<LONG>(xScroll, 0, std::max<LONG>(0, ContentWidth() - clientWidth));
  if (topRow == topRow_ && xScroll == xScroll_) return;
  topRow_ = topRow;
  xScroll_ = xScroll;
  InvalidateAll();
}

MRESULT Container::Scroll(bool vertical, MPARAM mp2) {
  const USHORT command = USHORT(SHORT2FROMMP(mp2));
  const LONG position = USHORT(SHORT1FROMMP(mp2));
  const Metrics m = WindowMetrics();
  Rows();
  const LONG line = vertical ? 1 : kColumnStep;
  const LONG page = vertical ? LONG(m.visibleRows) : std::max<LONG>(1, m.client.xRight - m.client.xLeft);
  const LONG now = vertical ? LONG(topRow_) : xScroll_;
  const LONG last = vertical ? std::max<LONG>(0, LONG(rows_.size()) - LONG(m.visibleRows))
                             : std::max<LONG>(0, ContentWidth() - page);
  LONG to = now;
  switch (command) {
    case SB_LINEUP: to = now - line; break;
    case SB_LINEDOWN: to = now + line; break;
    case SB_PAGEUP: to = now - page; break;
    case SB_PAGEDOWN: to = now + page; break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: to = position * UnitOf(last); break;
    default: return nullptr;
  }
  to = std::max<LONG>(0, to);
  if (vertical) ScrollTo(size_t(to), xScroll_);
  else ScrollTo(topRow_, to);
  return nullptr;
}

}  // namespace pm::container
