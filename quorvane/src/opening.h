#pragma once
// Opening a line connection, shared by C_CONNECT and the classes built on it.
#include <quorvane/connect.h>

namespace quorvane {

// The time limit passed before the connection was made.
constexpr int OPEN_TIMED_OUT = -4;

// What C_CONNECT::Open does, with a limit in milliseconds for connecting (0:
// none): its results, or OPEN_TIMED_OUT. A limit stays on the socket.
int OpenConnection(C_CONNECT& connection, long limitMilliseconds);

}  // namespace quorvane
