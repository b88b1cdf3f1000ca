#pragma once
// Threads and processes of the Control Program on POSIX threads and
// processes.
#include <platform/doserrors.h>
#include <platform/dosfile.h>
#include <platform/types.h>

// DosCreateThread
#define CREATE_READY 0
#define STACK_SPARSE 0
#define STACK_COMMITTED 2

// DosWaitThread and DosWaitChild
#define DCWW_WAIT 0
#define DCWW_NOWAIT 1
#define DCWA_PROCESS 0
#define DCWA_PROCESSTREE 1

// DosExit
#define EXIT_THREAD 0
#define EXIT_PROCESS 1

// DosSetPriority: scope, class, and the delta's range
#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2
#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4
#define PRTYD_MINIMUM (-31)
#define PRTYD_MAXIMUM 31

// DosExecPgm
#define EXEC_SYNC 0
#define EXEC_ASYNC 1
#define EXEC_ASYNCRESULT 2

// How a process ended (RESULTCODES.codeTerminate)
#define TC_EXIT 0
#define TC_HARDERROR 1
#define TC_TRAP 2
#define TC_KILLPROCESS 3
#define TC_EXCEPTION 4

// PIB.pib_ultype
#define PT_WINDOWABLEVIO 2

#ifndef RC_INVOKED
// A thread's argument carries a pointer where the original system used a
// ULONG, so a thread function is declared VOID APIENTRY f(ULONGPTR).
typedef VOID APIENTRY FNTHREAD(ULONGPTR arg);
typedef FNTHREAD* PFNTHREAD;
typedef TID* PTID;
typedef PID* PPID;

// The thread's priority (class in the high byte, level 0 to 31 in the low)
// and its id.
typedef struct TIB2 {
  ULONG tib2_ultid;
  ULONG tib2_ulpri;
  ULONG tib2_version;
  USHORT tib2_usMCCount;
  USHORT tib2_fMCForceFlag;
} TIB2, *PTIB2;

typedef struct TIB {
  PVOID tib_pexchain;
  PVOID tib_pstack;       // lowest address of the stack
  PVOID tib_pstacklimit;  // one past its highest
  PTIB2 tib_ptib2;
  ULONG tib_version;
  ULONG tib_ordinal;  // the thread id
} TIB, *PTIB;

typedef struct PIB {
  ULONG pib_ulpid;
  ULONG pib_ulppid;
  HMODULE pib_hmte;
  PCHAR pib_pchcmd;  // program name, NUL, arguments, NUL NUL
  PCHAR pib_pchenv;  // NAME=value strings, each ending with NUL, then NUL
  ULONG pib_flstatus;
  ULONG pib_ultype;
} PIB, *PPIB;

typedef struct RESULTCODES {
  ULONG codeTerminate;  // TC_*, or the process id of an EXEC_ASYNCRESULT start
  ULONG codeResult;     // the exit code, or the signal for TC_TRAP and TC_KILLPROCESS
} RESULTCODES, *PRESULTCODES;

#ifdef __cplusplus
extern "C" {
#endif

// Starts pfn(param) on a new thread and gives its id (threads count up from
// 2; the main thread is 1). cbStack is a wish: a thread gets at least the
// system's default stack. Only CREATE_READY with STACK_SPARSE or
// STACK_COMMITTED is accepted.
PLATFORM_EXPORT APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONGPTR param, ULONG flag, ULONG cbStack);
// Waits for the thread *ptid to end, or for any other thread when *ptid is
// 0 (its id is then stored). A thread that has already ended is no wait;
// the calling thread, the main thread and ids never given are
// ERROR_INVALID_THREADID. DCWW_NOWAIT answers ERROR_THREAD_NOT_TERMINATED
// while the thread runs.
PLATFORM_EXPORT APIRET DosWaitThread(PTID ptid, ULONG option);
// Ends another thread: at once when it sleeps (DosSleep) or waits for an
// event semaphore or a thread, else when it next does. The main thread and
// the calling thread cannot be killed.
PLATFORM_EXPORT APIRET DosKillThread(TID tid);
// EXIT_THREAD ends the calling thread (the process when it is the main
// thread); EXIT_PROCESS ends the process with the result as its exit code.
PLATFORM_EXPORT VOID DosExit(ULONG action, ULONG result);
// The calling thread's TIB and the process's PIB; either pointer may be
// null. They stay valid for as long as the thread and the process.
PLATFORM_EXPORT APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib);
// Priorities are kept and reported in the TIB; the host's scheduling is not
// changed (raising it needs privileges a program does not have). Levels are
// clamped to 0..31.
PLATFORM_EXPORT APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG id);
// A critical section of the process. FIXME: the other threads are not
// suspended; the section only excludes other threads that enter it.
PLATFORM_EXPORT APIRET DosEnterCritSec(VOID);
PLATFORM_EXPORT APIRET DosExitCritSec(VOID);

// Runs the program pName (an OS/2 path or name, found as PlatSystem finds
// it). pArg is the program name, NUL, the argument line, NUL NUL (split as
// the command processor splits a line); pEnv, when not null, the whole
// environment as NAME=value strings, each ending with NUL, then NUL.
// EXEC_SYNC waits and fills pRes; EXEC_ASYNCRESULT returns at once with the
// process id in pRes->codeTerminate, for DosWaitChild; EXEC_ASYNC forgets the
// child. On failure pObjname (cbObjname bytes) receives the program's name.
PLATFORM_EXPORT APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                                  PRESULTCODES pRes, PCSZ pName);
// Waits for the child pid (any child of EXEC_ASYNCRESULT when 0) to end and
// fills pRes and *ppid. DCWW_NOWAIT answers ERROR_CHILD_NOT_COMPLETE while it
// runs. DCWA_PROCESSTREE waits as DCWA_PROCESS does: the child's own
// children are not waited for.
PLATFORM_EXPORT APIRET DosWaitChild(ULONG action, ULONG option, PRESULTCODES pRes, PPID ppid, PID pid);

// A pipe: both handles are inherited by the programs DosExecPgm starts.
// cb is the size wished for its buffer (0 for the system's).
PLATFORM_EXPORT APIRET DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG cb);

#ifdef __cplusplus
}  // extern "C"
#endif
#endif  // RC_INVOKED
