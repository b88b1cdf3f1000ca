// <process.h> alone must bring everything its declarations need.
#include <process.h>

int (*const GroupProcessBeginThread)(void (*)(void*), void*, unsigned, void*) = _beginthread;
