// <platform/dosmemory.h> and <platform/dosmodule.h> alone must bring
// everything their declarations need.
#include <platform/dosmemory.h>
#include <platform/dosmodule.h>

APIRET (*const GroupDosAllocMem)(PPVOID, ULONG, ULONG) = DosAllocMem;
APIRET (*const GroupDosQueryProcAddr)(HMODULE, ULONG, PCSZ, PFN*) = DosQueryProcAddr;
const ULONG GroupPagFlags = PAG_READ | PAG_WRITE | PAG_COMMIT;

// A program calls what DosQueryProcAddr gives through its own type.
LONG GroupCallThrough(PFN fn) { return ((LONG(APIENTRY*)(LONG))fn)(1); }
