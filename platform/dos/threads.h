#pragma once
// The threads of the process as the layer numbers them: the main thread is
// 1, every other thread gets the next id when it starts (or, when the layer
// did not start it, when it first asks for its id).
#include <platform/dosprocess.h>

#include <functional>

namespace dos {

// The calling thread's id.
TID CurrentThreadId();

// The calling thread's TIB, its stack described.
TIB* CurrentThreadBlock();

// Runs body on a new thread with at least stackSize bytes of stack and gives
// its id; false when the system refuses the thread.
bool StartThread(std::function<void()> body, size_t stackSize, TID& tid);

}  // namespace dos
