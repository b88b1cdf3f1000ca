#include <vistrel/percent.h>

#include "controls.h"

#include <cstdint>

namespace {

constexpr ULONG kBarStyle = WS_VISIBLE | WS_GROUP | WS_TABSTOP | SLS_HORIZONTAL | SLS_BOTTOM | SLS_READONLY |
                            SLS_RIBBONSTRIP;

}  // namespace

C_PERCENT::C_PERCENT(C_WINDOW* parent, int id)
    : C_WINDOW_CHILD(parent, nullptr), sliderData{sizeof(SLDCDATA), 100, 0, 0, 0} {
  className = WC_SLIDER;
  HWND owner = parent->Window();
  HWND slider = WinCreateWindow(owner, WC_SLIDER, nullptr, kBarStyle, 0, 0, 22, 16, owner, HWND_TOP,
                                static_cast<ULONG>(id), &sliderData, nullptr);
  C_WINDOW::Create(owner, slider);
}

C_PERCENT::C_PERCENT(C_DIALOG* dialog, int id)
    : C_WINDOW_CHILD(dialog, nullptr), sliderData{sizeof(SLDCDATA), 100, 0, 0, 0} {
  className = WC_SLIDER;
  AttachToDialogControl(*this, dialog, id);
}

void C_PERCENT::Value(long current, long total) {
  // 32-bit signed arithmetic, as the bar's callers count on; the quotient is
  // taken in 64 bits so that no pair of values can trap.
  int32_t scaled = static_cast<int32_t>(static_cast<int32_t>(current) * int64_t{100});
  int32_t divisor = static_cast<int32_t>(total);
  auto position = static_cast<int32_t>(divisor == 0 ? 0 : int64_t{scaled} / divisor);
  SendMsg(SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
          MPFROMLONG(static_cast<USHORT>(position)));
}
