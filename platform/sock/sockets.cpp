#include <platform/sock.h>

#include "callcounts.h"
#include "handles.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sock {
namespace {

// Receives take up to this much from the host at once and hand it out from
// there, so that a caller receiving in small pieces does not pay a system
// call for each.
constexpr size_t READ_AHEAD = 65536;

ssize_t HostReceive(int descriptor, char* data, size_t length) {
  ssize_t received;
  do received = ::recv(descriptor, data, length, 0);
  while (received < 0 && errno == EINTR);
  return received;
}

int ReceiveFrom(HostSocket& socket, char* data, int length) {
  std::lock_guard guard(socket.receiving);
  size_t wanted = static_cast<size_t>(length);
  if (socket.aheadStart == socket.aheadEnd) {
    if (wanted >= READ_AHEAD) {
      ssize_t received = HostReceive(socket.descriptor, data, wanted);
      return received < 0 ? -1 : static_cast<int>(received);
    }
    if (!socket.ahead) socket.ahead = std::make_unique<char[]>(READ_AHEAD);
    ssize_t received = HostReceive(socket.descriptor, socket.ahead.get(), READ_AHEAD);
    if (received <= 0) return received < 0 ? -1 : 0;
    socket.aheadStart = 0;
    socket.aheadEnd = static_cast<size_t>(received);
  }
  size_t handed = std::min(wanted, socket.aheadEnd - socket.aheadStart);
  std::memcpy(data, socket.ahead.get() + socket.aheadStart, handed);
  socket.aheadStart += handed;
  return static_cast<int>(handed);
}

}  // namespace

int sock_init() { return 0; }

int socket(int family, int type, int protocol) {
  if (family != FAMILY_INET || type != TYPE_STREAM) return -1;
  int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  return descriptor < 0 ? -1 : AddHandle(descriptor);
}

int connect(int handle, const sockaddr* address, int length) {
  auto socket = Find(handle);
  if (!socket || address == nullptr || length != sizeof(sockaddr_in)) return -1;
  sockaddr_in ours;
  std::memcpy(&ours, address, sizeof ours);
  if (ours.sin_family != FAMILY_INET) return -1;

  ::sockaddr_in host{};
  host.sin_family = AF_INET;
  host.sin_port = ours.sin_port;
  host.sin_addr.s_addr = ours.sin_addr.s_addr;
  int result;
  do result = ::connect(socket->descriptor, reinterpret_cast<::sockaddr*>(&host), sizeof host);
  while (result < 0 && errno == EINTR);
  return result < 0 ? -1 : 0;
}

int send(int handle, const char* data, int length, int flags) {
  Count(Service::Send);
  auto socket = Find(handle);
  if (!socket || length < 0) return -1;
  ssize_t sent;
  do sent = ::send(socket->descriptor, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  while (sent < 0 && errno == EINTR);
  return sent < 0 ? -1 : static_cast<int>(sent);
}

int recv(int handle, char* data, int length, int flags) {
  auto socket = Find(handle);
  int result = -1;
  // Nothing can be delivered into no room; hosts differ on whether such a
  // receive waits for data, so it never reaches the host.
  if (socket && length == 0 && flags == 0) result = 0;
  if (socket && length > 0 && flags == 0) result = ReceiveFrom(*socket, data, length);
  // Counted when done, so that a watcher knows the bytes have been taken.
  Count(Service::Recv);
  return result;
}

int shutdown(int handle, int how) {
  auto socket = Find(handle);
  if (!socket) return -1;
  static constexpr int hostHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
  if (how < 0 || how > 2) return -1;
  return ::shutdown(socket->descriptor, hostHow[how]) < 0 ? -1 : 0;
}

int soclose(int handle) {
  auto socket = RemoveHandle(handle);
  if (!socket) return -1;
  return ::close(socket->descriptor) < 0 ? -1 : 0;
}

}  // namespace sock
