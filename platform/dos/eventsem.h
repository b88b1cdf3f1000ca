#pragma once
// Event semaphores as the calls that wait for several of them, and the
// timers that post them, reach them.
#include "handles.h"

#include <platform/dos.h>

#include <condition_variable>
#include <string>

namespace dos {

struct EventSem {
  std::string name;
  ULONG opens = 1;
  std::mutex m;
  std::condition_variable cv;
  ULONG postCount = 0;
};

HandleTable<EventSem>& Events();

// Counts every post of any event, so that a wait for several events needs
// one condition: it notes the count, looks at its events and waits for the
// count to change.
struct AnyPost {
  std::mutex m;
  std::condition_variable cv;
  unsigned long long posts = 0;
};
AnyPost& Posts();
// Counts a post or a close, and wakes the waits for several events.
void CountPost();

}  // namespace dos
