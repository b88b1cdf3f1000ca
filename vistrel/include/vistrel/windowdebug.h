#pragma once
// C_WINDOW_DEBUG: the debug console, a standard window (class
// "DebugConsole") whose client is filled by an MLE showing white text in
// "8.Helv" on black. C_LOG makes and owns it.
#include <vistrel/windowstd.h>

class C_MLE;

// mp1: a text to insert at the console's insertion point.
constexpr ULONG UM_ADD = WM_USER + 1;

class VISTREL_EXPORT C_WINDOW_DEBUG : public C_WINDOW_STD {
 public:
  C_WINDOW_DEBUG();
  ~C_WINDOW_DEBUG() override;

  // Makes the MLE, filling the client, and the console's colours and font.
  MRESULT MsgCreate(void* mp1, void* mp2);
  MRESULT MsgAdd(void* mp1, void* mp2);
  // Keeps the MLE filling the client.
  MRESULT MsgSize(void* mp1, void* mp2);

 protected:
  C_MLE* mle;  // owned
};
