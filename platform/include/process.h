#ifndef PROCESS_H
#define PROCESS_H
// Threads as the C library starts them for PM and Control Program programs:
// a thread that makes its own message queue, or one that works apart from
// the window system.
#include <platform/types.h>

#ifndef RC_INVOKED
#ifdef __cplusplus
extern "C" {
#endif

// Runs start(arglist) on a new thread; the thread ends when start returns or
// calls _endthread. The thread's id (2 and up, in the order threads start;
// the main thread is 1), -1 when it cannot start. stack is not used: each
// thread gets its stack from the system, of stack_size bytes or the system's
// default size, whichever is larger.
PLATFORM_EXPORT int _beginthread(void (*start)(void*), void* stack, unsigned stack_size, void* arglist);
// Ends the calling thread, which _beginthread started.
PLATFORM_EXPORT void _endthread(void);

#ifdef __cplusplus
}  // extern "C"
#endif
#endif  // RC_INVOKED

#endif  // PROCESS_H
