#pragma once
// The Control Program services on Linux: drives and paths, files and
// directories, extended attributes, semaphores, environment, date and time.
//
// Every call takes OS/2 paths (either separator, optional drive letter, names
// in the system code page) and returns 0 or one of the error codes below;
// nothing throws. The layer's configuration comes from the environment:
//   OS2_DRIVES     drive map, "C=/srv/c;D=/mnt/d" (replaces the default map of
//                  C: = $XDG_DATA_HOME/orbitane/drive_c, created on first use,
//                  and Z: = /)
//   OS2_BOOTDRIVE  boot drive letter (default C)
//   OS2_CODEPAGE   system code page of file names (default 850)
//   OS2_SEMDIR     directory of the named semaphores' lock files
//                  (default /tmp/.sem32)
//   OS2_CLOCK      "YYYY-MM-DD HH:MM:SS.hh" fixes what DosGetDateTime reports
//   OS2_BEEPLOG    file to which DosBeep appends "frequency duration" lines
// The environment is read on first use and again by PlatReloadEnvironment.
#include <platform/types.h>


#include <platform/doserrors.h>
#include <platform/dosfile.h>
#include <platform/dosmemory.h>
#include <platform/dosmodule.h>
#include <platform/dosprocess.h>
#include <platform/dosqueue.h>
#include <platform/doswait.h>

// ---- File attributes, levels, options -----------------------------------
#define FILE_NORMAL 0x00
#define FILE_READONLY 0x01
#define FILE_HIDDEN 0x02
#define FILE_SYSTEM 0x04
#define FILE_DIRECTORY 0x10
#define FILE_ARCHIVED 0x20

#define FIL_STANDARD 1
// Queries report the size of the attributes; DosSetPathInfo sets attributes.
#define FIL_QUERYEASIZE 2
#define FIL_QUERYEASFROMLIST 3

#define HDIR_CREATE ((HDIR)(-1))

#define DCPY_EXISTING 0x01
#define DSPI_WRTTHRU 0x10

#define QSV_BOOT_DRIVE 5

// ---- Semaphores ---------------------------------------------------------
#define DC_SEM_SHARED 0x01
#define SEM_INDEFINITE_WAIT ((ULONG)(-1))
#define SEM_IMMEDIATE_RETURN 0

// ---- Extended-attribute value types ------------------------------------
#define EAT_ASCII 0xFFFD
#define EAT_MVST 0xFFDE

#ifndef RC_INVOKED
// ---- Structures ---------------------------------------------------------
typedef struct DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;  // minutes west of UTC
  UCHAR weekday;   // 0 = Sunday
} DATETIME;

// The file-system records have fixed byte layouts: packed, fixed-width,
// little-endian.
#pragma pack(push, 1)
typedef struct FDATE {
  uint16_t day : 5;
  uint16_t month : 4;
  uint16_t year : 7;  // years since 1980
} FDATE;
typedef struct FTIME {
  uint16_t twosecs : 5;
  uint16_t minutes : 6;
  uint16_t hours : 5;
} FTIME;

// The dates, times, sizes and attributes of a file, as FILESTATUS3 and the
// records that begin with them hold them.
#define PLATFORM_FILESTATUS3_FIELDS \
  FDATE fdateCreation;              \
  FTIME ftimeCreation;              \
  FDATE fdateLastAccess;            \
  FTIME ftimeLastAccess;            \
  FDATE fdateLastWrite;             \
  FTIME ftimeLastWrite;             \
  uint32_t cbFile;                  \
  uint32_t cbFileAlloc;             \
  uint32_t attrFile;

typedef struct FILESTATUS3 {
  PLATFORM_FILESTATUS3_FIELDS
} FILESTATUS3;

// FILESTATUS3 and the size of the attributes.
typedef struct FILESTATUS4 {
  PLATFORM_FILESTATUS3_FIELDS
  uint32_t cbList;  // size of the FEA2LIST that holds all the attributes
} FILESTATUS4;

// A search result: the offset of the next one in the buffer (0 for the last),
// the file's record (FILESTATUS3 or FILESTATUS4), then its name with its
// length in front.
typedef struct FILEFINDBUF3 {
  uint32_t oNextEntryOffset;
  PLATFORM_FILESTATUS3_FIELDS
  uint8_t cchName;
  char achName[256];
} FILEFINDBUF3;
typedef struct FILEFINDBUF4 {
  uint32_t oNextEntryOffset;
  PLATFORM_FILESTATUS3_FIELDS
  uint32_t cbList;
  uint8_t cchName;
  char achName[256];
} FILEFINDBUF4;

// One attribute: the name (cbName bytes and a NUL), then cbValue value bytes.
typedef struct FEA2 {
  uint32_t oNextEntryOffset;
  uint8_t fEA;
  uint8_t cbName;
  uint16_t cbValue;
  char szName[1];
} FEA2;
typedef struct FEA2LIST {
  uint32_t cbList;  // on input the buffer's size, on output the size used
  FEA2 list[1];
} FEA2LIST;

typedef struct GEA2 {
  uint32_t oNextEntryOffset;
  uint8_t cbName;
  char szName[1];
} GEA2;
typedef struct GEA2LIST {
  uint32_t cbList;
  GEA2 list[1];
} GEA2LIST;
#pragma pack(pop)

typedef struct EAOP2 {
  GEA2LIST* fpGEA2List;
  FEA2LIST* fpFEA2List;
  ULONG oError;  // offset of the entry a failure concerns
} EAOP2;

PLATFORM_STATIC_ASSERT(sizeof(FDATE) == 2 && sizeof(FTIME) == 2);
PLATFORM_STATIC_ASSERT(sizeof(FILESTATUS3) == 24);
PLATFORM_STATIC_ASSERT(sizeof(FILESTATUS4) == 28);
PLATFORM_STATIC_ASSERT(sizeof(FILEFINDBUF3) == 285);
PLATFORM_STATIC_ASSERT(sizeof(FILEFINDBUF4) == 289);
PLATFORM_STATIC_ASSERT(sizeof(FEA2) == 9 && sizeof(GEA2) == 6);

#ifdef __cplusplus
extern "C" {
#endif

// ---- Drives and directories (drive numbers: 1 = A) ---------------------
PLATFORM_EXPORT APIRET DosQueryCurrentDisk(ULONG* drive, ULONG* logicalMap);
// The current directory without drive and leading backslash, "" for the
// root; drive 0 is the current drive. *cbBuf is the buffer's size; when it is
// too small it receives the size needed.
PLATFORM_EXPORT APIRET DosQueryCurrentDir(ULONG drive, char* buf, ULONG* cbBuf);
// Both also change the host process's working directory when the current
// drive's directory changes, so that relative host names and child
// processes agree with the layer.
PLATFORM_EXPORT APIRET DosSetDefaultDisk(ULONG drive);
PLATFORM_EXPORT APIRET DosSetCurrentDir(PCSZ path);
// Fills one ULONG per index from first to last; only QSV_BOOT_DRIVE exists.
PLATFORM_EXPORT APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buf, ULONG cb);

// ---- Files ---------------------------------------------------------------
// Copies one file with its attributes; an existing target is replaced only
// with DCPY_EXISTING, and then atomically.
PLATFORM_EXPORT APIRET DosCopy(PCSZ from, PCSZ to, ULONG opt);
// Renames within a drive; the target must not exist (a change of case only
// is allowed).
PLATFORM_EXPORT APIRET DosMove(PCSZ from, PCSZ to);
// Delete one file (never a directory; a symbolic link itself, not its target).
PLATFORM_EXPORT APIRET DosDelete(PCSZ path);
PLATFORM_EXPORT APIRET DosForceDelete(PCSZ path);
// eaop, when not null, carries a FEA2LIST of attributes for the new directory.
PLATFORM_EXPORT APIRET DosCreateDir(PCSZ path, void* eaop);
PLATFORM_EXPORT APIRET DosDeleteDir(PCSZ path);

// Searches the directory of spec for names matching its last component (*
// and ?, without regard to case; "*.*" matches every name; "dir\" finds the
// directory itself, as "dir" does). Hidden, system and directory entries are
// found only when attr includes their bits.
// Levels FIL_STANDARD (FILEFINDBUF3) and FIL_QUERYEASIZE (FILEFINDBUF4).
// *pcFound is the number of entries wanted on input, delivered on output.
PLATFORM_EXPORT APIRET DosFindFirst(PCSZ spec, HDIR* phdir, ULONG attr, void* buf, ULONG cbBuf,
                                    ULONG* pcFound, ULONG level);
PLATFORM_EXPORT APIRET DosFindNext(HDIR hdir, void* buf, ULONG cbBuf, ULONG* pcFound);
PLATFORM_EXPORT APIRET DosFindClose(HDIR hdir);

// FIL_STANDARD: FILESTATUS3; FIL_QUERYEASIZE: FILESTATUS4; FIL_QUERYEASFROMLIST:
// an EAOP2 whose FEA2LIST receives the attributes its GEA2LIST names (an
// attribute the file lacks comes back with no value). Symbolic links are
// described as themselves, never as their targets.
PLATFORM_EXPORT APIRET DosQueryPathInfo(PCSZ path, ULONG level, void* buf, ULONG cbBuf);
// FIL_STANDARD: FILESTATUS3 (read-only attribute and non-zero times);
// FIL_QUERYEASIZE: an EAOP2 whose FEA2LIST attributes are written, a value of
// length 0 removing the attribute. Attributes are Linux extended attributes
// "user." + name; where the file system refuses them the call fails.
PLATFORM_EXPORT APIRET DosSetPathInfo(PCSZ path, ULONG level, void* buf, ULONG cbBuf, ULONG options);

// ---- Semaphores -----------------------------------------------------------
// Named semaphores are "\SEM32\..." (case does not matter). Named mutexes are
// shared between processes; when an owner dies holding one, the next request
// is granted with ERROR_SEM_OWNER_DIED. Unnamed mutexes and all event
// semaphores live inside the process.
PLATFORM_EXPORT APIRET DosCreateMutexSem(PCSZ name, HMTX* phmtx, ULONG flAttr, BOOL32 fState);
// By name, or by *phmtx when name is null.
PLATFORM_EXPORT APIRET DosOpenMutexSem(PCSZ name, HMTX* phmtx);
PLATFORM_EXPORT APIRET DosRequestMutexSem(HMTX hmtx, ULONG timeoutMs);
PLATFORM_EXPORT APIRET DosReleaseMutexSem(HMTX hmtx);
PLATFORM_EXPORT APIRET DosCloseMutexSem(HMTX hmtx);

PLATFORM_EXPORT APIRET DosCreateEventSem(PCSZ name, HEV* phev, ULONG flAttr, BOOL32 fState);
PLATFORM_EXPORT APIRET DosOpenEventSem(PCSZ name, HEV* phev);
PLATFORM_EXPORT APIRET DosPostEventSem(HEV hev);
PLATFORM_EXPORT APIRET DosResetEventSem(HEV hev, ULONG* postCount);
PLATFORM_EXPORT APIRET DosWaitEventSem(HEV hev, ULONG timeoutMs);
// How often the event was posted since it was last reset.
PLATFORM_EXPORT APIRET DosQueryEventSem(HEV hev, ULONG* postCount);
PLATFORM_EXPORT APIRET DosCloseEventSem(HEV hev);

// ---- Environment, time and the rest ----------------------------------------
// ERROR_ENVVAR_NOT_FOUND for a variable that is missing or empty.
PLATFORM_EXPORT APIRET DosScanEnv(PCSZ name, PCSZ* value);
PLATFORM_EXPORT APIRET DosGetDateTime(DATETIME* dateTime);
// 0 gives up the processor.
PLATFORM_EXPORT APIRET DosSleep(ULONG ms);
// Rings the bell of the controlling terminal, if any, for the duration;
// frequency 37 to 32767 Hz.
PLATFORM_EXPORT APIRET DosBeep(ULONG frequency, ULONG ms);

// ---- Extensions of this layer (not Control Program calls) -----------------
// Translates an OS/2 path to the host path the layer uses for it: drive map,
// current directory, "." and "..", existing components matched without
// regard to case, names converted from the code page to UTF-8. The last
// component need not exist. ERROR_BUFFER_OVERFLOW when cbHostPath is too
// small for the path and its NUL.
PLATFORM_EXPORT APIRET PlatHostPath(PCSZ os2Path, char* hostPath, ULONG cbHostPath);
// The host program that an OS/2 program name or path stands for, found as
// PlatSystem finds it; ERROR_FILE_NOT_FOUND when there is none.
PLATFORM_EXPORT APIRET PlatHostProgram(PCSZ program, char* hostPath, ULONG cbHostPath);
// The OS/2 path of an absolute host path: the drive whose root holds it
// (the deepest root when several do) and the names below that root in the
// code page. ERROR_PATH_NOT_FOUND when no drive holds it or the OS/2 path
// would not lead back to it.
PLATFORM_EXPORT APIRET PlatOs2Path(PCSZ hostPath, char* os2Path, ULONG cbOs2Path);
// Text of the system code page in UTF-8, as the host shows it.
PLATFORM_EXPORT APIRET PlatHostText(PCSZ text, char* hostText, ULONG cbHostText);
// Reads the environment settings above again and sets the current drive and
// directory from the host working directory. For test fixtures.
PLATFORM_EXPORT APIRET PlatReloadEnvironment(void);

#ifdef __cplusplus
}  // extern "C"
#endif
#endif  // RC_INVOKED
