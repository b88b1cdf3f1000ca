#include <platform/sock.h>

#include "callcounts.h"
#include "handles.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sock {

int sock_init() { return 0; }

int socket(int family, int type, int protocol) {
  if (family != FAMILY_INET || type != TYPE_STREAM) return -1;
  int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  return descriptor < 0 ? -1 : AddHandle(descriptor);
}

int connect(int handle, const sockaddr* address, int length) {
  int descriptor = DescriptorOf(handle);
  if (descriptor < 0 || address == nullptr || length != sizeof(sockaddr_in)) return -1;
  sockaddr_in ours;
  std::memcpy(&ours, address, sizeof ours);
  if (ours.sin_family != FAMILY_INET) return -1;

  ::sockaddr_in host{};
  host.sin_family = AF_INET;
  host.sin_port = ours.sin_port;
  host.sin_addr.s_addr = ours.sin_addr.s_addr;
  int result;
  do result = ::connect(descriptor, reinterpret_cast<::sockaddr*>(&host), sizeof host);
  while (result < 0 && errno == EINTR);
  return result < 0 ? -1 : 0;
}

int send(int handle, const char* data, int length, int flags) {
  Count(Service::Send);
  int descriptor = DescriptorOf(handle);
  if (descriptor < 0 || length < 0) return -1;
  ssize_t sent;
  do sent = ::send(descriptor, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  while (sent < 0 && errno == EINTR);
  return sent < 0 ? -1 : static_cast<int>(sent);
}

int recv(int handle, char* data, int length, int flags) {
  int descriptor = DescriptorOf(handle);
  int result = -1;
  // Nothing can be delivered into no room; hosts differ on whether such a
  // receive waits for data, so it never reaches the host.
  if (descriptor >= 0 && length == 0) result = 0;
  if (descriptor >= 0 && length > 0) {
    ssize_t received;
    do received = ::recv(descriptor, data, static_cast<size_t>(length), flags);
    while (received < 0 && errno == EINTR);
    result = received < 0 ? -1 : static_cast<int>(received);
  }
  // Counted when done, so that a watcher knows the bytes have been taken.
  Count(Service::Recv);
  return result;
}

int shutdown(int handle, int how) {
  int descriptor = DescriptorOf(handle);
  if (descriptor < 0) return -1;
  static constexpr int hostHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
  if (how < 0 || how > 2) return -1;
  return ::shutdown(descriptor, hostHow[how]) < 0 ? -1 : 0;
}

int soclose(int handle) {
  int descriptor = RemoveHandle(handle);
  if (descriptor < 0) return -1;
  return ::close(descriptor) < 0 ? -1 : 0;
}

}  // namespace sock
