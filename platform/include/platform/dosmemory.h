#pragma once
// Memory objects of the Control Program, on anonymous host mappings, and the
// hard-error setting.
#include <platform/doserrors.h>
#include <platform/types.h>

// DosAllocMem: access, and the flags that ask for the pages at once
#define PAG_READ 0x0001
#define PAG_WRITE 0x0002
#define PAG_EXECUTE 0x0004
#define PAG_GUARD 0x0008
#define PAG_COMMIT 0x0010
#define OBJ_TILE 0x0040

// DosError
#define FERR_DISABLEHARDERR 0x0000
#define FERR_ENABLEHARDERR 0x0001
#define FERR_ENABLEEXCEPTION 0x0000
#define FERR_DISABLEEXCEPTION 0x0002

#ifndef RC_INVOKED
typedef PVOID* PPVOID;

#ifdef __cplusplus
extern "C" {
#endif

// A new object of cb bytes (rounded up to whole 4 KiB pages), zero-filled,
// with the access of flag (at least one of PAG_READ, PAG_WRITE and
// PAG_EXECUTE). Pages are committed as they are first touched, as the host
// does, whether PAG_COMMIT is given or not; PAG_GUARD and OBJ_TILE change
// nothing here.
PLATFORM_EXPORT APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
// Frees an object that DosAllocMem gave, by its base address;
// ERROR_INVALID_ADDRESS for any other address.
PLATFORM_EXPORT APIRET DosFreeMem(PVOID pb);

// Whether hard errors pop up and exceptions reach the program: this layer
// shows no hard-error windows and reports every error to the caller, so a
// valid setting changes nothing.
PLATFORM_EXPORT APIRET DosError(ULONG error);

#ifdef __cplusplus
}  // extern "C"
#endif
#endif  // RC_INVOKED
