/*
 * Each transfer tries its system call first and polls only when that call would block or, for a
 * connect, is still under way. All of them wait through WaitReady, which measures socket.deadline
 * against Now again on each round, so interruptions and partial sends never lengthen the total
 * time. Closing the handle ends a wait through the second polled descriptor.
 */
#include "waits.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

namespace sock {

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool WaitReady(HostSocket& socket, short events) {
  for (;;) {
    int timeout = -1;
    // Zero means no deadline: timeout stays -1 and poll waits indefinitely.
    if (int64_t deadline = socket.deadline; deadline != 0) {
      int64_t left = deadline - Now();
      if (left <= 0) {
        socket.timedOut = true;
        return false;
      }
      // Rounded up, so that a wake-up never comes before the deadline.
      timeout = static_cast<int>(std::min<int64_t>((left + 999999) / 1000000, INT_MAX));
    }
    pollfd ready[] = {{socket.descriptor, events, 0}, {socket.closed, POLLIN, 0}};
    int result = ::poll(ready, 2, timeout);
    // A closed handle wins even when the socket is ready too.
    if (result > 0) return ready[1].revents == 0;
    if (result < 0 && errno != EINTR) return false;
  }
}

ssize_t ReceiveRaw(HostSocket& socket, char* data, size_t length) {
  for (;;) {
    ssize_t received = ::recv(socket.descriptor, data, length, 0);
    if (received >= 0) return received;
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitReady(socket, POLLIN)) return -1;
  }
}

ssize_t SendRaw(HostSocket& socket, const char* data, size_t length, int flags) {
  size_t sent = 0;
  while (sent < length) {
    ssize_t result = ::send(socket.descriptor, data + sent, length - sent, flags | MSG_NOSIGNAL);
    if (result >= 0) {
      sent += static_cast<size_t>(result);
      continue;
    }
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || (flags & MSG_DONTWAIT) != 0 ||
        !WaitReady(socket, POLLOUT))
      break;
  }
  // Progress hides the failure: 10 of 30 bytes sent before a time-out returns 10, not -1.
  return sent > 0 || length == 0 ? static_cast<ssize_t>(sent) : -1;
}

int ConnectRaw(HostSocket& socket, const void* address, unsigned length) {
  if (::connect(socket.descriptor, static_cast<const ::sockaddr*>(address), length) == 0) return 0;
  // A connect that was interrupted goes on in the background, as one that
  // is under way does.
  if (errno != EINPROGRESS && errno != EINTR) return -1;
  if (!WaitReady(socket, POLLOUT)) return -1;
  // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded.
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(socket.descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return -1;
  return error == 0 ? 0 : -1;
}

}  // namespace sock
