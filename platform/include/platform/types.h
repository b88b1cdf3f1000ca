#ifndef PLATFORM_TYPES_H
#define PLATFORM_TYPES_H
// Scalar types shared by every interface of the platform layer, for C and
// C++ alike.
//
// The integers have the original system's widths on 64-bit Linux too: ULONG,
// LONG, BOOL, APIRET and handles 32 bits, USHORT and SHORT 16, so window-word
// offsets, styles and structures kept in profiles and extended attributes mean
// what they meant there. Pointer-sized values travel only in pointer types
// (MPARAM, MRESULT, PVOID) and the pointer calls (WinSetWindowPtr,
// WinQueryWindowPtr); sizes and offsets beyond 32 bits in LONGLONG and
// ULONGLONG.

// Marks an operation of a platform library as part of its interface; the
// libraries are built with hidden visibility, so everything unmarked stays
// private.
#define PLATFORM_EXPORT __attribute__((visibility("default")))

// x86-64 has one calling convention: the markers of entry points and window
// procedures are empty.
#define EXPENTRY
#define APIENTRY
#define VOID void

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define NULLHANDLE ((LHANDLE)0)

#ifndef RC_INVOKED
#include <stdint.h>

#ifdef __cplusplus
#define PLATFORM_STATIC_ASSERT(e) static_assert(e, #e)
#else
#define PLATFORM_STATIC_ASSERT(e) _Static_assert(e, #e)
#endif

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef char CHAR;
typedef uint32_t BOOL;
typedef uint32_t BOOL32;
typedef uint32_t APIRET;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
// A value that carries a pointer where the original system used a ULONG
// (clipboard data).
typedef uintptr_t ULONGPTR;

typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef void* PVOID;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef USHORT* PUSHORT;
typedef SHORT* PSHORT;
typedef BYTE* PBYTE;
typedef CHAR* PCHAR;
typedef UCHAR* PUCHAR;
typedef BOOL* PBOOL;

// Handles are indexes into tables of the layer, never raw pointers, so that a
// stale handle is detected instead of followed.
typedef ULONG LHANDLE;
typedef LHANDLE HMTX;
typedef LHANDLE HEV;
typedef LHANDLE HDIR;
typedef LHANDLE HFILE;
typedef ULONG PID;
typedef ULONG TID;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HPOINTER;
typedef LHANDLE HMODULE;
typedef HMTX* PHMTX;
typedef HEV* PHEV;
typedef HDIR* PHDIR;
typedef HWND* PHWND;

typedef void* MPARAM;
typedef void* MRESULT;
typedef MPARAM* PMPARAM;
#endif  // RC_INVOKED

// Message parameters pack two 16-bit values: low half first. Values travel
// through uintptr_t, so that a 32-bit number and a pointer both fit.
#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | ((USHORT)((UCHAR)(h))) << 8))
#define MAKESHORT(l, h) ((SHORT)MAKEUSHORT(l, h))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)((USHORT)(w) >> 8))
#define LOBYTE(w) LOUCHAR(w)
#define HIBYTE(w) HIUCHAR(w)
#define LOUSHORT(l) ((USHORT)(ULONG)(l))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xFFFF))

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(hwnd) ((MPARAM)(uintptr_t)(HWND)(hwnd))
#define MPFROMCHAR(ch) ((MPARAM)(uintptr_t)(UCHAR)(ch))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)MAKEULONG(s1, s2))
#define MPFROMSH2CH(s, uch1, uch2) ((MPARAM)(uintptr_t)MAKEULONG(s, MAKEUSHORT(uch1, uch2)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((VOID*)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)LONGFROMMP(mp))
#define CHAR2FROMMP(mp) ((UCHAR)(LONGFROMMP(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)(LONGFROMMP(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)(LONGFROMMP(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)LONGFROMMP(mp))
#define SHORT2FROMMP(mp) ((USHORT)(LONGFROMMP(mp) >> 16))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)MAKEULONG(s1, s2))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((VOID*)(mr))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)LONGFROMMR(mr))
#define SHORT2FROMMR(mr) ((USHORT)(LONGFROMMR(mr) >> 16))

#endif  // PLATFORM_TYPES_H
