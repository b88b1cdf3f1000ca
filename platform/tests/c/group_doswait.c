// <platform/doswait.h> alone must bring everything its declarations need.
#include <platform/doswait.h>

APIRET (*const GroupDosCreateMuxWaitSem)(PCSZ, PHMUX, ULONG, PSEMRECORD, ULONG) = DosCreateMuxWaitSem;
APIRET (*const GroupDosStartTimer)(ULONG, HSEM, PHTIMER) = DosStartTimer;
const ULONG GroupDcmwWaitAll = DCMW_WAIT_ALL;
