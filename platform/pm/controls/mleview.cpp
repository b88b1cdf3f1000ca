// Where the text of a multi-line entry field stands in its window: the
// font's measures, the first line and column shown, and the scroll bars.
#include "mle.h"

#include <algorithm>

namespace pm {

namespace {

constexpr LONG kMargin = 2;
constexpr LONG kScrollBarThickness = 16;
constexpr ULONG kVScrollId = 1;
constexpr ULONG kHScrollId = 2;

// Scroll bars count in 16 bits; longer ranges are scaled down to them.
constexpr size_t kScrollLimit = 32767;
SHORT ToScrollBar(size_t value, size_t max) {
  return static_cast<SHORT>(max <= kScrollLimit ? value : value * kScrollLimit / max);
}
size_t FromScrollBar(SHORT position, size_t max) {
  size_t p = static_cast<size_t>(std::max<SHORT>(position, 0));
  return std::min(max, max <= kScrollLimit ? p : p * max / kScrollLimit);
}
MPARAM ThumbSize(size_t visible, size_t total) {
  if (total > 0xFFFF) {
    visible = std::max<size_t>(1, visible * 0xFFFF / total);
    total = 0xFFFF;
  }
  return MPFROM2SHORT(static_cast<USHORT>(visible), static_cast<USHORT>(total));
}

LONG BorderOf(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & MLS_BORDER) ? 1 : 0; }

}  // namespace

MleMetrics::MleMetrics(HPS hps) {
  LONG ascender = 0;
  LONG height = GpiQueryFontHeight(hps, &ascender, &descender);
  lineHeight = std::max<LONG>(1, height);
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    widths[c] = GpiQueryTextWidth(hps, 1, &ch);
  }
  tabWidth = std::max<LONG>(1, 8 * Width(' '));
}

const MleMetrics& Mle::Metrics() const {
  if (!metrics_) {
    HPS hps = WinGetPS(hwnd_);
    metrics_.emplace(hps);
    WinReleasePS(hps);
  }
  return *metrics_;
}

RECTL Mle::TextArea() const {
  RECTL area;
  WinQueryWindowRect(hwnd_, &area);
  LONG inset = kMargin + BorderOf(hwnd_);
  area.xLeft += inset;
  area.yBottom += inset + (hscroll_ ? kScrollBarThickness : 0);
  area.xRight = std::max(area.xLeft, area.xRight - inset - (vscroll_ ? kScrollBarThickness : 0));
  area.yTop = std::max(area.yBottom, area.yTop - inset);
  return area;
}

size_t Mle::VisibleLines(const MleMetrics& m) const {
  RECTL area = TextArea();
  return std::max<size_t>(1, static_cast<size_t>((area.yTop - area.yBottom) / m.lineHeight));
}

LONG Mle::XOfPoint(size_t point, const MleMetrics& m) const {
  LONG x = 0;
  for (size_t p = text_.LineStart(text_.LineOf(point)); p < point; ++p) x += m.Advance(text_.At(p), x);
  return x;
}

size_t Mle::PointOnLine(size_t line, LONG x, const MleMetrics& m) const {
  size_t p = text_.LineStart(line);
  size_t end = p + text_.LineLength(line);
  LONG at = 0;
  for (; p < end && text_.At(p) != '\n'; ++p) {
    LONG advance = m.Advance(text_.At(p), at);
    if (x < at + advance / 2) break;
    at += advance;
  }
  return p;
}

size_t Mle::PointFromPosition(LONG x, LONG y) {
  const MleMetrics& m = Metrics();
  RECTL area = TextArea();
  LONG row = y >= area.yTop ? -1 : (area.yTop - 1 - y) / m.lineHeight;
  LONG line = std::clamp<LONG>(static_cast<LONG>(topLine_) + row, 0, static_cast<LONG>(text_.LineCount()) - 1);
  return PointOnLine(static_cast<size_t>(line), x - area.xLeft + xOffset_, m);
}

void Mle::FollowCursor() {
  if (!refresh_) {
    followPending_ = true;
    return;
  }
  followPending_ = false;
  const MleMetrics& m = Metrics();
  size_t line = text_.LineOf(cursor_);
  size_t visible = VisibleLines(m);
  if (line < topLine_) topLine_ = line;
  else if (line >= topLine_ + visible) topLine_ = line - visible + 1;
  RECTL area = TextArea();
  LONG width = area.xRight - area.xLeft;
  LONG x = XOfPoint(cursor_, m);
  if (x < xOffset_ || x >= xOffset_ + width) xOffset_ = std::max<LONG>(0, x - width / 2);
  Invalidate();
}

void Mle::Invalidate() {
  if (!refresh_) return;
  UpdateScrollBars();
  WinInvalidateRect(hwnd_, nullptr, FALSE);
}

void Mle::CreateScrollBars() {
  ULONG style = WinQueryWindowULong(hwnd_, QWL_STYLE);
  auto make = [&](ULONG barStyle, ULONG id) {
    return WinCreateWindow(hwnd_, WC_SCROLLBAR, "", WS_VISIBLE | barStyle, 0, 0, 0, 0, hwnd_, HWND_TOP, id,
                           nullptr, nullptr);
  };
  if (style & MLS_VSCROLL) vscroll_ = make(SBS_VERT, kVScrollId);
  if (style & MLS_HSCROLL) hscroll_ = make(SBS_HORZ, kHScrollId);
  LayoutScrollBars();
  UpdateScrollBars();
}

void Mle::LayoutScrollBars() {
  RECTL r;
  WinQueryWindowRect(hwnd_, &r);
  LONG border = BorderOf(hwnd_);
  LONG below = hscroll_ ? kScrollBarThickness : 0;
  LONG beside = vscroll_ ? kScrollBarThickness : 0;
  if (vscroll_)
    WinSetWindowPos(vscroll_, HWND_TOP, r.xRight - border - beside, border + below, beside,
                    std::max<LONG>(0, r.yTop - 2 * border - below), SWP_MOVE | SWP_SIZE);
  if (hscroll_)
    WinSetWindowPos(hscroll_, HWND_TOP, border, border, std::max<LONG>(0, r.xRight - 2 * border - beside), below,
                    SWP_MOVE | SWP_SIZE);
}

void Mle::NoteLineLengths(size_t firstLine, size_t lastLine) {
  if (!widestKnown_) return;
  for (size_t line = firstLine; line <= lastLine; ++line) widest_ = std::max(widest_, text_.LineLength(line));
}

size_t Mle::WidestLine() {
  if (!widestKnown_) {
    widest_ = 0;
    widestKnown_ = true;
    NoteLineLengths(0, text_.LineCount() - 1);
  }
  return widest_;
}

void Mle::UpdateScrollBars() {
  const MleMetrics& m = Metrics();
  if (vscroll_) {
    size_t lines = text_.LineCount(), visible = VisibleLines(m);
    size_t maxTop = lines > visible ? lines - visible : 0;
    WinSendMsg(vscroll_, SBM_SETSCROLLBAR, MPFROMLONG(static_cast<USHORT>(ToScrollBar(topLine_, maxTop))),
               MPFROM2SHORT(0, static_cast<USHORT>(ToScrollBar(maxTop, maxTop))));
    WinSendMsg(vscroll_, SBM_SETTHUMBSIZE, ThumbSize(visible, lines), nullptr);
  }
  if (hscroll_) {
    // Lines are measured in average characters: exact widths would mean
    // reading the whole text.
    RECTL area = TextArea();
    size_t width = static_cast<size_t>(area.xRight - area.xLeft);
    size_t widest = WidestLine() * static_cast<size_t>(m.Width('n'));
    size_t maxX = std::max(widest, static_cast<size_t>(xOffset_) + width) - width;
    WinSendMsg(hscroll_, SBM_SETSCROLLBAR, MPFROMLONG(static_cast<USHORT>(ToScrollBar(xOffset_, maxX))),
               MPFROM2SHORT(0, static_cast<USHORT>(ToScrollBar(maxX, maxX))));
    WinSendMsg(hscroll_, SBM_SETTHUMBSIZE, ThumbSize(width, std::max(widest, width)), nullptr);
  }
}

void Mle::Scroll(bool vertical, USHORT command, SHORT position) {
  const MleMetrics& m = Metrics();
  RECTL area = TextArea();
  // Lines for the vertical bar, pixels for the horizontal one.
  size_t page, step, max, at;
  if (vertical) {
    size_t visible = VisibleLines(m);
    page = std::max<size_t>(1, visible - 1);
    step = 1;
    max = text_.LineCount() > visible ? text_.LineCount() - visible : 0;
    at = topLine_;
  } else {
    size_t width = static_cast<size_t>(area.xRight - area.xLeft);
    page = std::max<size_t>(1, width * 3 / 4);
    step = static_cast<size_t>(std::max<LONG>(1, m.Width('n')));
    size_t widest = WidestLine() * static_cast<size_t>(m.Width('n'));
    max = std::max(widest, static_cast<size_t>(xOffset_) + width) - width;
    at = static_cast<size_t>(xOffset_);
  }
  switch (command) {
    case SB_LINEUP: at -= std::min(at, step); break;
    case SB_LINEDOWN: at = std::min(max, at + step); break;
    case SB_PAGEUP: at -= std::min(at, page); break;
    case SB_PAGEDOWN: at = std::min(max, at + page); break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: at = FromScrollBar(position, max); break;
    default: return;
  }
  if (vertical) topLine_ = at;
  else xOffset_ = static_cast<LONG>(at);
  Invalidate();
}

}  // namespace pm
