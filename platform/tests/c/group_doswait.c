// <platform/doswait.h> and <platform/dosqueue.h> alone must bring everything
// their declarations need.
#include <platform/dosqueue.h>
#include <platform/doswait.h>

APIRET (*const GroupDosCreateMuxWaitSem)(PCSZ, PHMUX, ULONG, PSEMRECORD, ULONG) = DosCreateMuxWaitSem;
APIRET (*const GroupDosStartTimer)(ULONG, HSEM, PHTIMER) = DosStartTimer;
const ULONG GroupDcmwWaitAll = DCMW_WAIT_ALL;
APIRET (*const GroupDosReadQueue)(HQUEUE, PREQUESTDATA, PULONG, PVOID*, ULONG, BOOL32, PBYTE, HEV) = DosReadQueue;
