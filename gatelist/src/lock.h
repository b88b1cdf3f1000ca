#pragma once
#include <platform/types.h>

// The named mutex that every writer of the password file holds while
// changing it.
class PasswordLock {
 public:
  // Opens the mutex and waits for it, or creates it owned; false when it can
  // be neither opened nor created.
  bool Take();
  void Release();

 private:
  HMTX handle = 0;
};
