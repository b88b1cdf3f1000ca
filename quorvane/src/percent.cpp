#include <quorvane/percent.h>

#include <algorithm>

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
  // Wide enough that no count overflows; within range the quotient is the
  // 32-bit one, truncated toward zero.
  __int128 position = total == 0 ? 0 : static_cast<__int128>(done) * 100 / total;
  position = std::clamp<__int128>(position, 0, Increments);
  return LONGFROMMR(WinSendMsg(window, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                               MPFROMLONG(static_cast<ULONG>(position))));
}
