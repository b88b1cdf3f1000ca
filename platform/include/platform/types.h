#pragma once
// Scalar types shared by every interface of the platform layer.
//
// ULONG is unsigned long, so on 64-bit Linux it is pointer-sized: window
// words, handles and message parameters can carry object pointers. Where a
// byte layout is fixed (attribute lists, records in files), the structures use
// fixed-width types instead.
#include <cstdint>

// Marks an operation of a platform library as part of its interface; the
// libraries are built with hidden visibility, so everything unmarked stays
// private.
#define PLATFORM_EXPORT __attribute__((visibility("default")))

using ULONG = unsigned long;
using LONG = long;
using USHORT = unsigned short;
using SHORT = short;
using UCHAR = unsigned char;
using BYTE = unsigned char;
using CHAR = char;
using BOOL = unsigned long;
using BOOL32 = unsigned long;
using APIRET = unsigned long;

using PSZ = char*;
using PCSZ = const char*;
using PCH = char*;
using PVOID = void*;
using PULONG = ULONG*;
using PLONG = LONG*;
using PUSHORT = USHORT*;
using PSHORT = SHORT*;
using PBYTE = BYTE*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are indexes into tables of the layer, never raw pointers, so that a
// stale handle is detected instead of followed.
using LHANDLE = ULONG;
using HMTX = LHANDLE;
using HEV = LHANDLE;
using HDIR = LHANDLE;
using HFILE = LHANDLE;
using PID = ULONG;
using TID = ULONG;
using HWND = LHANDLE;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HPS = LHANDLE;
using HPOINTER = LHANDLE;
using HMODULE = LHANDLE;
using PHMTX = HMTX*;
using PHEV = HEV*;
using PHDIR = HDIR*;
using PHWND = HWND*;

constexpr LHANDLE NULLHANDLE = 0;

using MPARAM = void*;
using MRESULT = void*;
