#pragma once
// The multi-line entry field (WC_MLE). Messages change the text, the
// selection and the view, then invalidate; WM_PAINT draws from that state.
#include <platform/pm.h>

#include "mletext.h"
#include "textcursor.h"

#include <optional>
#include <string>
#include <string_view>

namespace pm {

MRESULT MleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Font measures of the window, taken from a presentation space.
struct MleMetrics {
  LONG lineHeight = 1;
  LONG descender = 0;
  LONG widths[256] = {};
  LONG tabWidth = 8;

  explicit MleMetrics(HPS hps);
  LONG Width(char c) const { return widths[static_cast<unsigned char>(c)]; }
  // Width of a character standing at pixel x of its line; a tab reaches
  // the next tab stop.
  LONG Advance(char c, LONG x) const {
    if (c == '\t') return tabWidth - x % tabWidth;
    return Width(c);
  }
};

class Mle {
 public:
  Mle(HWND hwnd, const CREATESTRUCT& create);
  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2);

 private:
  // Editing, in mle.cpp.
  size_t SelectionStart() const { return std::min(anchor_, cursor_); }
  size_t SelectionEnd() const { return std::max(anchor_, cursor_); }
  // Raw text is translated by the format, as imported text is.
  size_t ReplaceSelection(std::string_view raw, ULONG format);
  size_t InsertAt(size_t point, std::string_view raw, ULONG format);
  size_t EraseRange(size_t point, size_t count);
  void Select(size_t anchor, size_t cursor);
  void MoveCursor(size_t point, bool extend) { Select(extend ? anchor_ : point, point); }
  bool CopySelection();
  size_t Paste();
  void Changed();
  size_t PointFromMp(MPARAM mp) const;  // -1 stands for the cursor
  MRESULT Export(PIPT start, PULONG count);
  MRESULT Import(PIPT point, ULONG bytes);
  MRESULT Search(ULONG options, PMLE_SEARCHDATA search);
  MRESULT QuerySelection(ULONG which) const;
  MRESULT Key(USHORT flags, USHORT character, USHORT virtualKey);
  MRESULT QueryParams(WNDPARAMS* params) const;

  // Geometry, the view and the scroll bars, in mleview.cpp.
  const MleMetrics& Metrics() const;
  RECTL TextArea() const;  // window coordinates, inside border, scroll bars and margin
  size_t VisibleLines(const MleMetrics& m) const;
  size_t PointFromPosition(LONG x, LONG y);
  size_t PointOnLine(size_t line, LONG x, const MleMetrics& m) const;
  LONG XOfPoint(size_t point, const MleMetrics& m) const;
  void FollowCursor();
  void Invalidate();
  void CreateScrollBars();
  void LayoutScrollBars();
  void UpdateScrollBars();
  void Scroll(bool vertical, USHORT command, SHORT position);
  void NoteLineLengths(size_t firstLine, size_t lastLine);
  size_t WidestLine();

  // Drawing, in mlepaint.cpp.
  void Paint();
  void PaintLine(HPS hps, const MleMetrics& m, size_t line, LONG top, const RECTL& area) const;

  HWND hwnd_;
  MleText text_;
  mutable std::optional<MleMetrics> metrics_;  // until the font changes
  size_t anchor_ = 0;
  size_t cursor_ = 0;
  bool readOnly_;
  ULONG format_ = MLFIE_CFTEXT;
  char* transfer_ = nullptr;
  ULONG transferSize_ = 0;
  bool refresh_ = true;
  bool followPending_ = false;  // the view catches up with the cursor once refresh returns
  bool dragging_ = false;
  TextCursor caret_;
  size_t topLine_ = 0;
  LONG xOffset_ = 0;  // pixels of the lines scrolled off to the left
  HWND vscroll_ = NULLHANDLE;
  HWND hscroll_ = NULLHANDLE;
  // Characters of the longest line, for the horizontal scroll range; worked
  // out again only after a longest line lost characters.
  size_t widest_ = 0;
  bool widestKnown_ = true;
};

}  // namespace pm
