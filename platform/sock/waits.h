#pragma once
// The host socket's own transfers, each waiting as long as the handle's
// deadline allows. Descriptors are non-blocking; every wait is a poll.
#include "handles.h"

#include <sys/types.h>

#include <cstdint>

namespace sock {

// Nanoseconds of the monotonic clock, the unit of HostSocket::deadline.
int64_t Now();

// Waits until the descriptor is ready for events (POLLIN, POLLOUT); false
// when the deadline passed first (timedOut is then set), the handle was
// closed or polling failed.
bool WaitReady(HostSocket& socket, short events);

// Bytes received, 0 when the peer has closed, -1 on failure or time-out.
ssize_t ReceiveRaw(HostSocket& socket, char* data, size_t length);
// Sends all bytes unless the socket fails or the deadline passes first: the
// bytes sent, or -1 when none could be. With MSG_DONTWAIT in flags, only
// what the socket takes at once.
ssize_t SendRaw(HostSocket& socket, const char* data, size_t length, int flags);
// 0 once connected; -1 on failure or time-out.
int ConnectRaw(HostSocket& socket, const void* address, unsigned length);

}  // namespace sock
