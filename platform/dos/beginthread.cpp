// _beginthread and _endthread, on the layer's threads.
#include "threads.h"

#include <process.h>

#include <pthread.h>

extern "C" {

int _beginthread(void (*start)(void*), void* /*stack*/, unsigned stack_size, void* arglist) {
  TID tid = 0;
  if (!start || !dos::StartThread([start, arglist] { start(arglist); }, stack_size, tid)) return -1;
  return int(tid);
}

void _endthread(void) { pthread_exit(nullptr); }

}  // extern "C"
