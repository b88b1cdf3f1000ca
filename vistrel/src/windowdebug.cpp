#include <vistrel/mle.h>
#include <vistrel/windowdebug.h>

#include <new>

namespace {

T_MSG_TABLE kConsoleMessages[] = {{WM_USER, MsgHandler(&C_WINDOW_DEBUG::MsgCreate)},
                                  {UM_ADD, MsgHandler(&C_WINDOW_DEBUG::MsgAdd)},
                                  {WM_SIZE, MsgHandler(&C_WINDOW_DEBUG::MsgSize)},
                                  // Virtual: an override in a derived class is reached.
                                  {WM_PAINT, MsgHandler(&C_WINDOW_STD::MsgPaint)},
                                  {0, nullptr}};

}  // namespace

C_WINDOW_DEBUG::C_WINDOW_DEBUG() : C_WINDOW_STD(kConsoleMessages), mle(nullptr) {}

// The MLE was made as a C_MLE and is deleted as one, so its non-virtual
// destructor is the right one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
C_WINDOW_DEBUG::~C_WINDOW_DEBUG() { delete mle; }
#pragma GCC diagnostic pop

MRESULT C_WINDOW_DEBUG::MsgCreate(void*, void*) {
  mle = new (std::nothrow) C_MLE(this, 99998);
  SetFont("8.Helv");
  SetBackgroundColor(0, 0, 0);
  SetForegroundColor(255, 255, 255);
  // The frame may have had its size before the client was bound, and
  // showing it sizes nothing: the MLE fills the client from the start.
  MsgSize(nullptr, nullptr);
  return nullptr;
}

MRESULT C_WINDOW_DEBUG::MsgAdd(void* mp1, void*) {
  if (mle) mle->Insert(static_cast<const char*>(mp1));
  return nullptr;
}

MRESULT C_WINDOW_DEBUG::MsgSize(void*, void*) {
  int cx = 0, cy = 0;
  QuerySize(&cx, &cy);
  if (mle) mle->SetSizePosition(0, 0, cx, cy);
  return nullptr;
}
