#pragma once
// Libraries loaded at run time: shared objects built for this layer, named
// and found as OS/2 programs name and find their DLLs.
#include <platform/doserrors.h>
#include <platform/types.h>

#ifndef RC_INVOKED
typedef HMODULE* PHMODULE;
typedef LONG(APIENTRY* PFN)();

#ifdef __cplusplus
extern "C" {
#endif

// Loads a library: an OS/2 path (with a directory or drive) as it is, a
// bare name as NAME.DLL (when it has no extension) in the directories of the
// environment variable LIBPATH (OS/2 paths separated by ';'), else in the
// current directory. The file must be a host shared object.
// ERROR_MOD_NOT_FOUND when there is no such file, ERROR_BAD_EXE_FORMAT when
// it cannot be loaded; either way pszName (cbName bytes) receives the name.
// Loading a library again gives the same handle, to be freed as often.
PLATFORM_EXPORT APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod);
// The function of that name. Shared objects have no ordinals: a lookup by
// ordinal alone answers ERROR_PROC_NOT_FOUND.
PLATFORM_EXPORT APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
PLATFORM_EXPORT APIRET DosFreeModule(HMODULE hmod);
// The library's full OS/2 path; ERROR_BAD_LENGTH when cbName is too small.
PLATFORM_EXPORT APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);

#ifdef __cplusplus
}  // extern "C"
#endif
#endif  // RC_INVOKED
