#pragma once
// Open files of the Control Program. A file handle is the host's file
// descriptor: 0, 1 and 2 are standard input, output and error, as on the
// original system.
#include <platform/doserrors.h>
#include <platform/types.h>

// The longest path and name the original file systems took, with the NUL.
#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

// DosOpen: what to do when the file exists (low nibble) and when it does not
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

// DosOpen: access, sharing and the handle's flags
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_NO_LOCALITY 0x0000
#define OPEN_FLAGS_SEQUENTIAL 0x0100
#define OPEN_FLAGS_RANDOM 0x0200
#define OPEN_FLAGS_RANDOMSEQUENTIAL 0x0300
#define OPEN_FLAGS_NO_CACHE 0x1000
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000

// What DosOpen did
#define FILE_EXISTED 1
#define FILE_CREATED 2
#define FILE_TRUNCATED 3

// DosSetFilePtr
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// DosDupHandle: a new handle of the system's choice
#define HF_NEWHANDLE ((HFILE)0xFFFFFFFF)

// DosQueryFSInfo levels
#define FSIL_ALLOC 1
#define FSIL_VOLSER 2

// DosSearchPath: what the path argument is, and where to look first
#define SEARCH_PATH 0x0000
#define SEARCH_CUR_DIRECTORY 0x0001
#define SEARCH_ENVIRONMENT 0x0002
#define SEARCH_IGNORENETERRS 0x0004

#ifndef RC_INVOKED
typedef HFILE* PHFILE;
typedef LONGLONG* PLONGLONG;

// The fixed layouts of the original system's records.
#pragma pack(push, 1)
typedef struct FSALLOCATE {
  ULONG idFileSystem;
  ULONG cSectorUnit;  // sectors in an allocation unit
  ULONG cUnit;
  ULONG cUnitAvail;
  USHORT cbSector;
} FSALLOCATE, *PFSALLOCATE;

typedef struct VOLUMELABEL {
  BYTE cch;
  CHAR szVolLabel[12];
} VOLUMELABEL;

typedef struct FSINFO {
  ULONG ulVSN;  // the volume's serial number
  VOLUMELABEL vol;
} FSINFO, *PFSINFO;
#pragma pack(pop)

PLATFORM_STATIC_ASSERT(sizeof(FSALLOCATE) == 18 && sizeof(FSINFO) == 17);

#ifdef __cplusplus
extern "C" {
#endif

// Opens or creates the file at an OS/2 path. fsOpenFlags is one
// OPEN_ACTION_*_IF_EXISTS and one *_IF_NEW; fsOpenMode one access, one share
// mode and flags. A new file gets cbFile bytes and the attribute
// (FILE_READONLY makes it read-only for later openers). The share modes are
// kept between every opener through this layer, in this process and others
// (advisory locks far past the end of the data); host programs do not see
// them. peaop2 must be null: attributes are written with DosSetPathInfo.
PLATFORM_EXPORT APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
                               ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2);
// Reads up to cbRead bytes: fewer only at the end of a file, or what a pipe
// holds.
PLATFORM_EXPORT APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
// Writes all cbWrite bytes; fewer, with NO_ERROR, only when the disk fills
// after some were written. A pipe whose reader is gone answers
// ERROR_BROKEN_PIPE.
PLATFORM_EXPORT APIRET DosWrite(HFILE hFile, const VOID* pBuffer, ULONG cbWrite, PULONG pcbActual);
PLATFORM_EXPORT APIRET DosClose(HFILE hFile);
// Moves the file pointer; ERROR_NEGATIVE_SEEK before the start,
// ERROR_SEEK_ON_DEVICE on a pipe or device. DosSetFilePtr cannot reach past
// 4 GiB - 1; DosSetFilePtrL can.
PLATFORM_EXPORT APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual);
PLATFORM_EXPORT APIRET DosSetFilePtrL(HFILE hFile, LONGLONG ib, ULONG method, PLONGLONG ibActual);
// Cuts or extends (with zeros) the file.
PLATFORM_EXPORT APIRET DosSetFileSize(HFILE hFile, ULONG cbSize);
// Writes the file's data to the disk; 0xFFFF for every file.
PLATFORM_EXPORT APIRET DosResetBuffer(HFILE hFile);
// A second handle of the same open file: a new one when *phfNew is
// HF_NEWHANDLE, else *phfNew itself (closed first when it was open).
PLATFORM_EXPORT APIRET DosDupHandle(HFILE hFile, PHFILE phfNew);

// DosQueryPathInfo and DosSetPathInfo for an open file: the same levels and
// records (see <platform/dos.h>).
PLATFORM_EXPORT APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
PLATFORM_EXPORT APIRET DosSetFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);

// The space of a drive (0 the current one, 1 A:) with FSIL_ALLOC, in 512-byte
// sectors; its serial number and label (drives of this layer have none)
// with FSIL_VOLSER.
PLATFORM_EXPORT APIRET DosQueryFSInfo(ULONG disk, ULONG ulFSInfoLevel, PVOID pBuf, ULONG cbBuf);

// Looks for the file pszFilename in the directories of pszPathOrName
// (separated by ';'), or of the environment variable of that name with
// SEARCH_ENVIRONMENT; with SEARCH_CUR_DIRECTORY the current directory
// first. The full OS/2 path of the first found goes into pBuf;
// ERROR_FILE_NOT_FOUND when none holds it, ERROR_BUFFER_OVERFLOW when cbBuf
// is too small for it.
PLATFORM_EXPORT APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf);

#ifdef __cplusplus
}  // extern "C"
#endif
#endif  // RC_INVOKED
