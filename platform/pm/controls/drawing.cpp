// Drawing the controls share: bevels, outlines, text with mnemonics and
// text broken into lines.
#include "controls.h"
#include "windowmanager.h"

#include <cctype>
#include <cstring>

namespace pm {

MnemonicText ParseMnemonic(std::string_view text) {
  MnemonicText out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~' && i + 1 < text.size()) {
      if (out.underline < 0) out.underline = static_cast<int>(out.text.size());
      ++i;
    }
    out.text += text[i];
  }
  return out;
}

char MnemonicOf(std::string_view text) {
  MnemonicText m = ParseMnemonic(text);
  if (m.underline < 0) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(m.text[m.underline])));
}

void DrawMnemonicLine(HPS hps, LONG x, LONG baseline, const MnemonicText& line, LONG color) {
  GpiSetColor(hps, color);
  POINTL at{x, baseline};
  GpiCharStringAt(hps, &at, static_cast<LONG>(line.text.size()), line.text.c_str());
  if (line.underline < 0) return;
  LONG left = x + GpiQueryTextWidth(hps, line.underline, line.text.c_str());
  LONG right = x + GpiQueryTextWidth(hps, line.underline + 1, line.text.c_str()) - 1;
  POINTL from{left, baseline - 2}, to{right, baseline - 2};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

std::vector<std::string> WrapText(HPS hps, std::string_view text, LONG width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
    std::string line;
    size_t i = 0;
    while (i < paragraph.size()) {
      size_t wordEnd = paragraph.find(' ', i);
      if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
      std::string candidate = line.empty() ? std::string(paragraph.substr(i, wordEnd - i))
                                           : line + " " + std::string(paragraph.substr(i, wordEnd - i));
      if (line.empty() || GpiQueryTextWidth(hps, static_cast<LONG>(candidate.size()), candidate.c_str()) <= width) {
        line = std::move(candidate);
        i = wordEnd + 1;
        // A word wider than the line is cut where it no longer fits.
        while (GpiQueryTextWidth(hps, static_cast<LONG>(line.size()), line.c_str()) > width && line.size() > 1) {
          size_t fit = line.size() - 1;
          while (fit > 1 && GpiQueryTextWidth(hps, static_cast<LONG>(fit), line.c_str()) > width) --fit;
          lines.push_back(line.substr(0, fit));
          line.erase(0, fit);
        }
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

void DrawTextLines(HPS hps, const std::vector<std::string>& lines, const RECTL& box, LONG color, ULONG flags) {
  LONG ascender = 0, descender = 0;
  GpiQueryFontHeight(hps, &ascender, &descender);
  LONG lineHeight = ascender + descender;
  LONG total = lineHeight * static_cast<LONG>(lines.size());
  LONG top = box.yTop;
  if (flags & DT_BOTTOM) top = box.yBottom + total;
  else if (flags & DT_VCENTER) top = box.yTop - (box.yTop - box.yBottom - total) / 2;
  for (const std::string& text : lines) {
    MnemonicText line = (flags & DT_MNEMONIC) ? ParseMnemonic(text) : MnemonicText{text, -1};
    LONG width = GpiQueryTextWidth(hps, static_cast<LONG>(line.text.size()), line.text.c_str());
    LONG x = box.xLeft;
    if (flags & DT_CENTER) x = box.xLeft + (box.xRight - box.xLeft - width) / 2;
    else if (flags & DT_RIGHT) x = box.xRight - width;
    DrawMnemonicLine(hps, x, top - ascender, line, color);
    top -= lineHeight;
  }
}

void DrawOutline(HPS hps, const RECTL& r, LONG color) {
  GpiSetColor(hps, color);
  POINTL corners[] = {{r.xLeft, r.yBottom}, {r.xRight - 1, r.yBottom}, {r.xRight - 1, r.yTop - 1},
                      {r.xLeft, r.yTop - 1}, {r.xLeft, r.yBottom}};
  GpiMove(hps, &corners[0]);
  for (int i = 1; i < 5; ++i) GpiLine(hps, &corners[i]);
}

void DrawEdges(HPS hps, const RECTL& r, LONG topLeft, LONG bottomRight) {
  POINTL bottomLeftCorner{r.xLeft, r.yBottom}, topLeftCorner{r.xLeft, r.yTop - 1};
  POINTL topRightCorner{r.xRight - 1, r.yTop - 1}, bottomRightCorner{r.xRight - 1, r.yBottom};
  GpiSetColor(hps, topLeft);
  GpiMove(hps, &bottomLeftCorner);
  GpiLine(hps, &topLeftCorner);
  GpiLine(hps, &topRightCorner);
  GpiSetColor(hps, bottomRight);
  GpiLine(hps, &bottomRightCorner);
  GpiLine(hps, &bottomLeftCorner);
}

void DrawBevel(HPS hps, const RECTL& r, bool sunken, LONG width) {
  LONG light = sunken ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT;
  LONG dark = sunken ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
  for (LONG i = 0; i < width; ++i)
    DrawEdges(hps, {r.xLeft + i, r.yBottom + i, r.xRight - i, r.yTop - i}, light, dark);
}

void DrawSunkenField(HPS hps, const RECTL& r) {
  DrawEdges(hps, r, SYSCLR_BUTTONDARK, SYSCLR_BUTTONLIGHT);
  DrawEdges(hps, {r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1}, SYSCLR_WINDOWFRAME, SYSCLR_BUTTONMIDDLE);
}

void DrawDottedOutline(HPS hps, const RECTL& r, LONG color) {
  auto dot = [&](LONG x, LONG y) {
    if ((x + y) % 2) return;
    RECTL p{x, y, x + 1, y + 1};
    WinFillRect(hps, &p, color);
  };
  for (LONG x = r.xLeft; x < r.xRight; ++x) {
    dot(x, r.yBottom);
    dot(x, r.yTop - 1);
  }
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    dot(r.xLeft, y);
    dot(r.xRight - 1, y);
  }
}

LONG PresColor(HWND hwnd, ULONG id, LONG fallback) {
  ULONG rgb = 0;
  if (WinQueryPresParam(hwnd, id, 0, nullptr, sizeof rgb, &rgb, 0) < 4) return fallback;
  return static_cast<LONG>(rgb & 0xFFFFFF);
}

HPS BeginRgbPaint(HWND hwnd, PRECTL update) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, update);
  GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
  return hps;
}

std::string WindowText(HWND hwnd) {
  LONG length = WinQueryWindowTextLength(hwnd);
  std::string text(length + 1, '\0');
  text.resize(WinQueryWindowText(hwnd, length + 1, text.data()));
  return text;
}

bool HasClass(HWND hwnd, PCSZ cls) {
  char name[64];
  return WinQueryClassName(hwnd, sizeof name, name) && ClassKey(cls) == name;
}

bool IsFrame(HWND hwnd) { return HasClass(hwnd, WC_FRAME); }

}  // namespace pm
