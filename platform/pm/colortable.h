#pragma once
// What the colour numbers of a presentation space stand for: indexes into
// its logical colour table, or RGB values, and the system's colours.
#include <platform/pm.h>

#include <optional>
#include <vector>

namespace pm {

// The RGB value of a negative colour (CLR_ and SYSCLR_, but CLR_DEFAULT,
// which depends on the window); none for a number that names no colour.
std::optional<ULONG> SystemColor(LONG color);

class ColorTable {
 public:
  ColorTable();

  // The RGB value a colour draws with; none when the space cannot show it.
  std::optional<ULONG> Resolve(LONG color, ULONG foreground) const;
  // The colour number that draws nearest to an RGB value.
  LONG Nearest(ULONG rgb) const;
  bool RgbMode() const { return rgb_; }
  // GpiCreateLogColorTable; false, changing nothing, on a mistake.
  bool Load(ULONG options, LONG format, LONG start, LONG count, const LONG* values);

 private:
  bool rgb_ = false;
  std::vector<ULONG> entries_;  // by index; kUnset where the table holds none
};

}  // namespace pm
