// _beginthread and _endthread on POSIX threads.
#include <process.h>

#include <pthread.h>

#include <atomic>
#include <new>

namespace {

struct ThreadStart {
  void (*start)(void*);
  void* arglist;
};

std::atomic<int> lastThreadId{1};  // the main thread's

void* RunThread(void* p) {
  ThreadStart what = *static_cast<ThreadStart*>(p);
  delete static_cast<ThreadStart*>(p);
  what.start(what.arglist);
  return nullptr;
}

}  // namespace

extern "C" {

int _beginthread(void (*start)(void*), void* /*stack*/, unsigned stack_size, void* arglist) {
  if (!start) return -1;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return -1;
  size_t defaultSize = 0;
  pthread_attr_getstacksize(&attr, &defaultSize);
  // Stacks were counted in a few KiB on the original system; here a thread
  // that calls into the window system or the fonts needs the default's room.
  bool ok = (stack_size <= defaultSize || pthread_attr_setstacksize(&attr, stack_size) == 0) &&
            pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0;
  auto* what = new (std::nothrow) ThreadStart{start, arglist};
  pthread_t thread;
  ok = ok && what && pthread_create(&thread, &attr, RunThread, what) == 0;
  pthread_attr_destroy(&attr);
  if (!ok) {
    delete what;
    return -1;
  }
  return ++lastThreadId;
}

void _endthread(void) { pthread_exit(nullptr); }

}  // extern "C"
