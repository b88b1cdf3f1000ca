#pragma once
// Waits for several event semaphores at once (muxwait semaphores), and
// timers that post an event semaphore.
#include <platform/doserrors.h>
#include <platform/types.h>

// DosCreateMuxWaitSem: wait for any one of the semaphores, or for all
#define DCMW_WAIT_ANY 0x02
#define DCMW_WAIT_ALL 0x04

#ifndef RC_INVOKED
typedef LHANDLE HSEM;
typedef LHANDLE HMUX;
typedef LHANDLE HTIMER;
typedef HMUX* PHMUX;
typedef HTIMER* PHTIMER;

typedef struct SEMRECORD {
  HSEM hsemCur;
  ULONG ulUser;  // what a wait for any reports when this one is posted
} SEMRECORD, *PSEMRECORD;

#ifdef __cplusplus
extern "C" {
#endif

// A list of up to 64 event semaphores of this process (each at most once),
// to be waited for together. FIXME: mutex semaphores cannot be listed
// (ERROR_WRONG_TYPE). The list may be named "\SEM32\..." to be opened by
// DosOpenMuxWaitSem.
PLATFORM_EXPORT APIRET DosCreateMuxWaitSem(PCSZ pszName, PHMUX phmux, ULONG cSemRec, PSEMRECORD pSemRec,
                                           ULONG flAttr);
// By name, or by *phmux when the name is null.
PLATFORM_EXPORT APIRET DosOpenMuxWaitSem(PCSZ pszName, PHMUX phmux);
PLATFORM_EXPORT APIRET DosCloseMuxWaitSem(HMUX hmux);
// DCMW_WAIT_ANY: until one event is posted, whose ulUser is stored (the
// first in the list when several are); DCMW_WAIT_ALL: until every event is
// posted at the same time (ulUser then 0). An event closed meanwhile
// answers ERROR_INVALID_HANDLE.
PLATFORM_EXPORT APIRET DosWaitMuxWaitSem(HMUX hmux, ULONG ulTimeout, PULONG pulUser);

// Posts the event semaphore hsem once after msec milliseconds
// (DosAsyncTimer) or every msec milliseconds until DosStopTimer
// (DosStartTimer). A timer whose event is closed stops.
PLATFORM_EXPORT APIRET DosAsyncTimer(ULONG msec, HSEM hsem, PHTIMER phtimer);
PLATFORM_EXPORT APIRET DosStartTimer(ULONG msec, HSEM hsem, PHTIMER phtimer);
PLATFORM_EXPORT APIRET DosStopTimer(HTIMER htimer);

#ifdef __cplusplus
}  // extern "C"
#endif
#endif  // RC_INVOKED
