// WinEnumDlgItem: the tab stops and groups of a dialog's children, as the
// dialog's keys go round them.
#include "dialogs.h"

#include <algorithm>

namespace pm {

namespace {

// The first child after (or before) all[from] for which wanted holds,
// going round; all[from] itself when no other does.
template <class Wanted>
HWND StepRound(const std::vector<HWND>& all, size_t from, int step, Wanted wanted) {
  size_t n = all.size();
  for (size_t k = 1; k <= n; ++k) {
    HWND h = all[(from + (step > 0 ? k : n - k)) % n];
    if (wanted(h)) return h;
  }
  return NULLHANDLE;
}

bool StartsGroup(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_GROUP) != 0; }

// The children of the group around 'at', as [first, behind last).
std::pair<size_t, size_t> GroupAround(const std::vector<HWND>& all, size_t at) {
  size_t first = at, behind = at + 1;
  while (first > 0 && !StartsGroup(all[first])) --first;
  while (behind < all.size() && !StartsGroup(all[behind])) ++behind;
  return {first, behind};
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
  std::vector<HWND> all = DialogChildren(hwndDlg);
  if (all.empty()) return NULLHANDLE;
  if (code == EDI_FIRSTTABITEM || code == EDI_LASTTABITEM) {
    std::erase_if(all, [](HWND h) { return !IsTabStop(h); });
    if (all.empty()) return NULLHANDLE;
    return code == EDI_FIRSTTABITEM ? all.front() : all.back();
  }
  auto at = std::find(all.begin(), all.end(), hwnd);
  if (at == all.end()) return NULLHANDLE;
  size_t index = at - all.begin();
  auto [first, behind] = GroupAround(all, index);
  std::vector<HWND> group(all.begin() + first, all.begin() + behind);
  switch (code) {
    case EDI_NEXTTABITEM: return StepRound(all, index, 1, IsTabStop);
    case EDI_PREVTABITEM: return StepRound(all, index, -1, IsTabStop);
    case EDI_FIRSTGROUPITEM: return group.front();
    case EDI_LASTGROUPITEM: return group.back();
    case EDI_NEXTGROUPITEM: return StepRound(group, index - first, 1, [](HWND) { return true; });
    case EDI_PREVGROUPITEM: return StepRound(group, index - first, -1, [](HWND) { return true; });
    default: return NULLHANDLE;
  }
}

}  // extern "C"
