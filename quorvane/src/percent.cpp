#include <quorvane/percent.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr ULONG PercentId = 120;
constexpr USHORT Increments = 100;

}  // namespace

C_PERCENT::C_PERCENT(unsigned long parent) : controlData{12, Increments, 0, 0, 0} {
  window = WinCreateWindow(parent, WC_SLIDER, "",
                           WS_VISIBLE | WS_GROUP | WS_TABSTOP | SLS_HORIZONTAL | SLS_BOTTOM | SLS_READONLY |
                               SLS_RIBBONSTRIP,
                           0, 0, 22, 16, parent, HWND_TOP, PercentId, &controlData, nullptr);
}

unsigned long C_PERCENT::Value(long done, long total) {
  // Wider than 32 bits, so that no count can overflow; counts within range
  // give the 32-bit quotient, truncated toward zero.
  int64_t position = total == 0 ? 0 : int64_t{static_cast<int32_t>(done)} * 100 / static_cast<int32_t>(total);
  position = std::clamp<int64_t>(position, 0, Increments);
  return LONGFROMMR(WinSendMsg(window, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                               MPFROMLONG(static_cast<ULONG>(position))));
}
