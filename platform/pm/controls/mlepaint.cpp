// Drawing a multi-line entry field from its text, selection and view.
#include "mle.h"

#include "controls.h"
#include "controlstate.h"

#include <algorithm>

namespace pm {

void Mle::PaintLine(HPS hps, const MleMetrics& m, size_t line, LONG top, const RECTL& area) const {
  LONG fore = WinIsWindowEnabled(hwnd_) ? PresColor(hwnd_, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT) : SYSCLR_BUTTONDARK;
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
          RECTL mark{area.xLeft + x - xOffset_, box.yBottom, area.xLeft + x - xOffset_ + (c == '\n' ? m.Width(' ') : advance), top};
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
  HPS hps = BeginRgbPaint(hwnd_, &update);
  if (!refresh_) {
    WinEndPaint(hps);
    return;
  }
  RECTL window;
  WinQueryWindowRect(hwnd_, &window);
  WinFillRect(hps, &window, PresColor(hwnd_, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW));
  if (WinQueryWindowULong(hwnd_, QWL_STYLE) & MLS_BORDER) DrawOutline(hps, window, SYSCLR_WINDOWFRAME);
  const MleMetrics& m = Metrics();
  RECTL area = TextArea();
  topLine_ = std::min(topLine_, text_.LineCount() - 1);
  LONG top = area.yTop;
  for (size_t line = topLine_; line < text_.LineCount() && top > area.yBottom; ++line, top -= m.lineHeight)
    PaintLine(hps, m, line, top, area);

  if (caret_.Shown()) {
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
