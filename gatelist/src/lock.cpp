#include "lock.h"

#include <platform/dos.h>
#include <ravelkit/hpath.h>

bool PasswordLock::Take() {
  HPath name("\\SEM32\\ORGATELISTLOCK");
  // Another writer may create the mutex between our open and our create; the
  // create then fails and the open is tried once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    handle = 0;
    if (DosOpenMutexSem(name, &handle) == NO_ERROR) {
      // A previous owner that died still leaves the ownership to us.
      DosRequestMutexSem(handle, SEM_INDEFINITE_WAIT);
      return true;
    }
    if (DosCreateMutexSem(name, &handle, DC_SEM_SHARED, TRUE) == NO_ERROR) return true;
  }
  return false;
}

void PasswordLock::Release() {
  DosReleaseMutexSem(handle);
  DosCloseMutexSem(handle);
}
