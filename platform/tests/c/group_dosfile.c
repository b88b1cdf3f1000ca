// <platform/dosfile.h> and <platform/dosprocess.h> alone must bring
// everything their declarations need.
#include <platform/dosprocess.h>

APIRET (*const GroupDosOpen)(PCSZ, PHFILE, PULONG, ULONG, ULONG, ULONG, ULONG, PVOID) = DosOpen;
APIRET (*const GroupDosCreateThread)(PTID, PFNTHREAD, ULONGPTR, ULONG, ULONG) = DosCreateThread;
APIRET (*const GroupDosExecPgm)(PCHAR, LONG, ULONG, PCSZ, PCSZ, PRESULTCODES, PCSZ) = DosExecPgm;
const ULONG GroupDosOpenFlags = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
