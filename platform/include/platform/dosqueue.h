#pragma once
// Queues of the Control Program: elements (a request number and a pointer
// to data) that the threads of the process write and the owner reads.
#include <platform/doserrors.h>
#include <platform/dosmemory.h>
#include <platform/dosprocess.h>
#include <platform/types.h>

// DosCreateQueue: the order elements are read in
#define QUE_FIFO 0
#define QUE_LIFO 1
#define QUE_PRIORITY 2
#define QUE_NOCONVERT_ADDRESS 0
#define QUE_CONVERT_ADDRESS 4

#ifndef RC_INVOKED
typedef LHANDLE HQUEUE;
typedef HQUEUE* PHQUEUE;

typedef struct REQUESTDATA {
  PID pid;  // of the writer
  ULONG ulData;
} REQUESTDATA, *PREQUESTDATA;

#ifdef __cplusplus
extern "C" {
#endif

// A queue named "\QUEUES\..." (case does not matter), in this process only.
// QUE_PRIORITY reads the highest priority (15) first, first in first out
// within one.
PLATFORM_EXPORT APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName);
// The queue of that name and the process that owns it.
PLATFORM_EXPORT APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName);
// Queues the element; the data is not copied, the reader gets pbData.
PLATFORM_EXPORT APIRET DosWriteQueue(HQUEUE hq, ULONG ulRequest, ULONG cbData, PVOID pbData, ULONG ulPriority);
// Takes the next element (ulElement 0: element codes of peeking are not
// kept). DCWW_NOWAIT on an empty queue answers ERROR_QUE_EMPTY and posts the
// event hsem when the next element arrives.
PLATFORM_EXPORT APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG ulElement,
                                    BOOL32 fWait, PBYTE pbPriority, HEV hsem);
// The number of elements waiting.
PLATFORM_EXPORT APIRET DosQueryQueue(HQUEUE hq, PULONG pcbEntries);
PLATFORM_EXPORT APIRET DosPurgeQueue(HQUEUE hq);
// The queue goes with its last close; waiting readers get ERROR_QUE_INVALID_HANDLE.
PLATFORM_EXPORT APIRET DosCloseQueue(HQUEUE hq);

#ifdef __cplusplus
}  // extern "C"
#endif
#endif  // RC_INVOKED
