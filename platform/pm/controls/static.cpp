// WC_STATIC: text, rectangles, frames, group boxes and icons. A
// static control has no state beyond its style and text; it repaints when
// either or its presentation parameters change.
#include "../dialogs/resources.h"
#include "controls.h"
#include "windowmanager.h"

#include <cstdlib>

namespace pm {

namespace {

constexpr ULONG kKindMask = 0x0F00;

LONG Halftone(LONG a, LONG b) {
  auto channel = [](LONG c, int shift) { return (c >> shift) & 0xFF; };
  LONG out = 0;
  for (int shift = 0; shift <= 16; shift += 8) out |= ((channel(a, shift) + channel(b, shift)) / 2) << shift;
  return out;
}

void Paint(HWND hwnd) {
  RECTL update, r;
  HPS hps = BeginRgbPaint(hwnd, &update);
  WinQueryWindowRect(hwnd, &r);
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  bool enabled = WinIsWindowEnabled(hwnd);
  LONG background = PresColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND);
  LONG foreground = PresColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT);
  if (!enabled) foreground = SYSCLR_BUTTONDARK;
  switch (style & kKindMask) {
    case SS_TEXT:
      WinFillRect(hps, &update, background);
      DrawTextLines(hps, (style & DT_WORDBREAK) ? WrapText(hps, WindowText(hwnd), r.xRight) : std::vector{WindowText(hwnd)},
                    r, foreground, style);
      break;
    case SS_FGNDRECT: WinFillRect(hps, &r, foreground); break;
    case SS_BKGNDRECT: WinFillRect(hps, &r, background); break;
    case SS_HALFTONERECT: WinFillRect(hps, &r, Halftone(foreground, background)); break;
    case SS_FGNDFRAME:
    case SS_BKGNDFRAME:
    case SS_HALFTONEFRAME: {
      WinFillRect(hps, &update, background);
      ULONG kind = style & kKindMask;
      DrawOutline(hps, r, kind == SS_FGNDFRAME   ? foreground
                          : kind == SS_BKGNDFRAME ? SYSCLR_BUTTONLIGHT
                                                  : Halftone(foreground, background));
      break;
    }
    case SS_GROUPBOX: {
      // Only the frame and the title: the controls inside show through.
      LONG ascender = 0, descender = 0;
      GpiQueryFontHeight(hps, &ascender, &descender);
      RECTL frame{r.xLeft, r.yBottom, r.xRight, r.yTop - (ascender + descender) / 2};
      DrawOutline(hps, frame, SYSCLR_BUTTONDARK);
      MnemonicText title = ParseMnemonic(WindowText(hwnd));
      if (!title.text.empty()) {
        LONG width = GpiQueryTextWidth(hps, static_cast<LONG>(title.text.size()), title.text.c_str());
        RECTL gap{6, frame.yTop - 2, 6 + width + 4, r.yTop};
        WinFillRect(hps, &gap, background);
        DrawMnemonicLine(hps, 8, r.yTop - ascender, title, foreground);
      }
      break;
    }
    case SS_SYSICON:
    case SS_ICON: {
      WinFillRect(hps, &update, background);
      std::string text = WindowText(hwnd);
      LONG icon = text.size() > 1 && text[0] == '#' ? LONG(std::atol(text.c_str() + 1)) : 0;
      if ((style & kKindMask) == SS_SYSICON) {
        DrawSystemIcon(hps, (r.xRight - kIconSize) / 2, (r.yTop - kIconSize) / 2, icon);
      } else if (const auto* data = FindResource<POINTERDATA>(NULLHANDLE, RT_ICON, static_cast<ULONG>(icon))) {
        DrawIconData(hps, (r.xRight - data->cx) / 2, (r.yTop - data->cy) / 2, *data);
      }
      break;
    }
    default: WinFillRect(hps, &update, background); break;
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT StaticWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ULONG kind = WinQueryWindowULong(hwnd, QWL_STYLE) & kKindMask;
  switch (msg) {
    case WM_CREATE:
      SetSeeThrough(hwnd, kind == SS_GROUPBOX);
      return nullptr;
    case WM_HITTEST:
      // Labels and group boxes leave the mouse to what lies under them.
      return MRFROMLONG(kind == SS_TEXT || kind == SS_GROUPBOX ? HT_TRANSPARENT : HT_NORMAL);
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_PRESPARAMCHANGED:
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
