#pragma once
// The window classes every program finds registered: the system's own
// controls, each in a file of its own beside this one.
#include <platform/pm.h>

#include <cstddef>

namespace pm {

struct PreregisteredClass {
  PCSZ name;
  PFNWP proc;
  ULONG style;
  ULONG cbWindowData;
};

extern const PreregisteredClass kPreregisteredClasses[];
extern const size_t kPreregisteredClassCount;

MRESULT ScrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm
