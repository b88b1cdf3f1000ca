// The logical colour tables of presentation spaces, RGB mode, the system's
// colours; GpiCreateLogColorTable and the colour queries.
#include "colortable.h"

#include "windowmanager.h"

#include <iterator>

namespace pm {

namespace {

constexpr ULONG kUnset = 0xFFFFFFFF;
constexpr LONG kTableSize = 256;

// CLR_BACKGROUND to CLR_PALEGRAY.
constexpr ULONG kDefaultEntries[] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                     0xFFFF00, 0x000000, 0x808080, 0x000080, 0x800000, 0x800080,
                                     0x008000, 0x008080, 0x808000, 0xCCCCCC};

struct NamedColor {
  LONG id;
  ULONG rgb;
};

// Our own scheme: light grey controls on a slate-blue desktop.
constexpr NamedColor kSystemColors[] = {
    {CLR_BLACK, 0x000000},
    {CLR_WHITE, 0xFFFFFF},
    {CLR_FALSE, 0x000000},
    {CLR_TRUE, 0xFFFFFF},
    {SYSCLR_BACKGROUND, 0x3A5F7F},
    {SYSCLR_WINDOWTEXT, 0x000000},
    {SYSCLR_WINDOW, 0xFFFFFF},
    {SYSCLR_WINDOWFRAME, 0x404040},
    {SYSCLR_ACTIVETITLE, 0x24508C},
    {SYSCLR_INACTIVETITLE, 0x8C96A0},
    {SYSCLR_TITLETEXT, 0xFFFFFF},
    {SYSCLR_HILITEBACKGROUND, 0x2F6DB5},
    {SYSCLR_APPWORKSPACE, 0xE6E3DC},
    {SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
    {SYSCLR_MENUTEXT, 0x000000},
    {SYSCLR_DIALOGBACKGROUND, 0xD6D3CC},
    {SYSCLR_MENU, 0xD6D3CC},
    {SYSCLR_BUTTONDARK, 0x6E6B66},
    {SYSCLR_BUTTONMIDDLE, 0xC4C1BA},
    {SYSCLR_BUTTONLIGHT, 0xFFFFFF},
};

bool IsRgb(LONG value) { return value >= 0 && value <= 0xFFFFFF; }

bool IsIndex(LONG value) { return value >= 0 && value < kTableSize; }

LONG SquaredDistance(ULONG a, ULONG b) {
  LONG sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    LONG d = LONG((a >> shift) & 0xFF) - LONG((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// What GpiCreateLogColorTable is given, checked whole before anything of it
// is taken.
bool ValidLoad(ULONG options, LONG format, LONG start, LONG count, const LONG* values) {
  if (options & ~ULONG(LCOL_RESET | LCOL_PURECOLOR)) return false;
  if (format == LCOLF_DEFAULT || format == LCOLF_RGB) return true;
  if (format != LCOLF_INDRGB && format != LCOLF_CONSECRGB) return false;
  if (count < 0 || (count > 0 && !values)) return false;
  if (format == LCOLF_CONSECRGB) {
    if (!IsIndex(start) || count > kTableSize - start) return false;
    for (LONG i = 0; i < count; ++i)
      if (!IsRgb(values[i])) return false;
    return true;
  }
  if (count % 2) return false;
  for (LONG i = 0; i < count; i += 2)
    if (!IsIndex(values[i]) || !IsRgb(values[i + 1])) return false;
  return true;
}

}  // namespace

std::optional<ULONG> SystemColor(LONG color) {
  for (const NamedColor& c : kSystemColors)
    if (c.id == color) return c.rgb;
  return std::nullopt;
}

ColorTable::ColorTable() : entries_(std::begin(kDefaultEntries), std::end(kDefaultEntries)) {}

std::optional<ULONG> ColorTable::Resolve(LONG color, ULONG foreground) const {
  if (color == CLR_DEFAULT) return foreground;
  if (color < 0) return SystemColor(color);
  if (rgb_) return IsRgb(color) ? std::optional<ULONG>(color) : std::nullopt;
  if (color >= LONG(entries_.size()) || entries_[color] == kUnset) return std::nullopt;
  return entries_[color];
}

LONG ColorTable::Nearest(ULONG rgb) const {
  if (rgb_) return LONG(rgb);
  LONG best = -1;
  for (LONG i = 0; i < LONG(entries_.size()); ++i)
    if (entries_[i] != kUnset && (best < 0 || SquaredDistance(entries_[i], rgb) < SquaredDistance(entries_[best], rgb)))
      best = i;
  return best;
}

bool ColorTable::Load(ULONG options, LONG format, LONG start, LONG count, const LONG* values) {
  if (!ValidLoad(options, format, start, count, values)) return false;
  if ((options & LCOL_RESET) || format == LCOLF_DEFAULT) *this = ColorTable();
  rgb_ = format == LCOLF_RGB;
  auto set = [this](LONG index, LONG value) {
    if (index >= LONG(entries_.size())) entries_.resize(index + 1, kUnset);
    entries_[index] = ULONG(value);
  };
  if (format == LCOLF_CONSECRGB)
    for (LONG i = 0; i < count; ++i) set(start + i, values[i]);
  if (format == LCOLF_INDRGB)
    for (LONG i = 0; i < count; i += 2) set(values[i], values[i + 1]);
  return true;
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, const LONG* alTable) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = wm.spaces.Find(hps);
  return ps && ps->colors.Load(flOptions, lFormat, lStart, lCount, alTable);
}

LONG GpiQueryRGBColor(HPS hps, ULONG, LONG lColorIndex) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = wm.spaces.Find(hps);
  std::optional<ULONG> rgb = ps ? ps->colors.Resolve(lColorIndex, ps->foreground) : std::nullopt;
  return rgb ? LONG(*rgb) : GPI_ALTERROR;
}

LONG GpiQueryColorIndex(HPS hps, ULONG, LONG lRgbColor) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = wm.spaces.Find(hps);
  if (!ps || !IsRgb(lRgbColor)) return GPI_ALTERROR;
  return ps->colors.Nearest(ULONG(lRgbColor));
}

}  // extern "C"
