// Where the text of a multi-line entry field stands in its window, and
// drawing it.
#include "mle.h"

#include <algorithm>

namespace pm {

namespace {

constexpr LONG kMargin = 2;

LONG PresColor(HWND hwnd, ULONG id, LONG fallback) {
  uint32_t rgb = 0;
  if (WinQueryPresParam(hwnd, id, 0, nullptr, sizeof rgb, &rgb, 0) < sizeof rgb) return fallback;
  return static_cast<LONG>(rgb & 0xFFFFFF);
}

}  // namespace

MleMetrics::MleMetrics(HPS hps) {
  LONG ascender = 0;
  LONG height = GpiQueryFontHeight(hps, &ascender, &descender);
  lineHeight = std::max<LONG>(1, height);
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    widths[c] = GpiQueryTextWidth(hps, 1, &ch);
  }
  tabWidth = std::max<LONG>(1, 8 * widths[' ']);
}

RECTL Mle::TextArea() const {
  RECTL area;
  WinQueryWindowRect(hwnd_, &area);
  LONG inset = kMargin + ((WinQueryWindowULong(hwnd_, QWL_STYLE) & MLS_BORDER) ? 1 : 0);
  area.xLeft += inset;
  area.yBottom += inset;
  area.xRight = std::max(area.xLeft, area.xRight - inset);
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
  HPS hps = WinGetPS(hwnd_);
  MleMetrics m(hps);
  WinReleasePS(hps);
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
  HPS hps = WinGetPS(hwnd_);
  MleMetrics m(hps);
  WinReleasePS(hps);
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
  if (refresh_) WinInvalidateRect(hwnd_, nullptr, FALSE);
}

void Mle::PaintLine(HPS hps, const MleMetrics& m, size_t line, LONG top, const RECTL& area) const {
  LONG fore = PresColor(hwnd_, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT);
  size_t p = text_.LineStart(line);
  size_t end = p + text_.LineLength(line);
  LONG width = area.xRight - area.xLeft;
  RECTL box{0, std::max(top - m.lineHeight, area.yBottom), 0, top};
  std::string run;
  LONG runX = 0, runWidth = 0, x = 0;
  bool runSelected = false;
  auto flush = [&] {
    if (run.empty()) return;
    box.xLeft = area.xLeft + runX - xOffset_;
    box.xRight = std::min(area.xRight, box.xLeft + runWidth);
    if (runSelected)
      WinDrawText(hps, static_cast<LONG>(run.size()), run.data(), &box, SYSCLR_HILITEFOREGROUND,
                  SYSCLR_HILITEBACKGROUND, DT_LEFT | DT_TOP | DT_ERASERECT);
    else
      WinDrawText(hps, static_cast<LONG>(run.size()), run.data(), &box, fore, 0, DT_LEFT | DT_TOP);
    run.clear();
  };
  for (; p < end && x - xOffset_ < width; ++p) {
    char c = text_.At(p);
    LONG advance = m.Advance(c, x);
    bool selected = p >= SelectionStart() && p < SelectionEnd();
    if (c == '\t' || c == '\n' || selected != runSelected) flush();
    // Characters cut by the left edge are left out rather than drawn over
    // the margin.
    if (x >= xOffset_) {
      if (c == '\n' || c == '\t') {
        if (selected) {
          RECTL mark{area.xLeft + x - xOffset_, box.yBottom, area.xLeft + x - xOffset_ + (c == '\n' ? m.widths[' '] : advance), top};
          mark.xRight = std::min(mark.xRight, area.xRight);
          WinFillRect(hps, &mark, SYSCLR_HILITEBACKGROUND);
        }
      } else {
        if (run.empty()) {
          runX = x;
          runWidth = 0;
          runSelected = selected;
        }
        run += c;
        runWidth += advance;
      }
    }
    x += advance;
  }
  flush();
}

void Mle::Paint() {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd_, NULLHANDLE, &update);
  if (!refresh_) {
    WinEndPaint(hps);
    return;
  }
  RECTL window;
  WinQueryWindowRect(hwnd_, &window);
  WinFillRect(hps, &window, PresColor(hwnd_, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW));
  if (WinQueryWindowULong(hwnd_, QWL_STYLE) & MLS_BORDER) {
    GpiSetColor(hps, SYSCLR_WINDOWFRAME);
    POINTL corners[] = {{window.xRight - 1, 0}, {window.xRight - 1, window.yTop - 1}, {0, window.yTop - 1}, {0, 0}};
    GpiMove(hps, &corners[3]);
    for (const POINTL& corner : corners) GpiLine(hps, &corner);
  }
  MleMetrics m(hps);
  RECTL area = TextArea();
  topLine_ = std::min(topLine_, text_.LineCount() - 1);
  LONG top = area.yTop;
  for (size_t line = topLine_; line < text_.LineCount() && top > area.yBottom; ++line, top -= m.lineHeight)
    PaintLine(hps, m, line, top, area);

  if (WinQueryFocus(HWND_DESKTOP) == hwnd_) {
    size_t line = text_.LineOf(cursor_);
    LONG x = area.xLeft + XOfPoint(cursor_, m) - xOffset_;
    LONG cursorTop = area.yTop - static_cast<LONG>(line - topLine_) * m.lineHeight;
    if (line >= topLine_ && cursorTop > area.yBottom && x >= area.xLeft && x < area.xRight) {
      GpiSetColor(hps, PresColor(hwnd_, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT));
      POINTL from{x, std::max(cursorTop - m.lineHeight, area.yBottom)}, to{x, cursorTop - 1};
      GpiMove(hps, &from);
      GpiLine(hps, &to);
    }
  }
  WinEndPaint(hps);
}

}  // namespace pm
