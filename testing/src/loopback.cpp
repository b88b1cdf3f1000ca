#include <testing/loopback.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

LoopbackListener::LoopbackListener() {
  descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int descriptor = descriptor_;
  if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(descriptor, 64) != 0 ||
      ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Close();
    return;
  }
  port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { Close(); }

int LoopbackListener::Accept() {
  int connection;
  do connection = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
  while (connection < 0 && errno == EINTR);
  return connection;
}

void LoopbackListener::Close() {
  int descriptor = descriptor_.exchange(-1);
  if (descriptor < 0) return;
  ::shutdown(descriptor, SHUT_RDWR);
  ::close(descriptor);
}

FullListener::FullListener() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  queued_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // A queue of no more than one: the connection of queued_ fills it.
  if (listener_ < 0 || queued_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 0) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::connect(queued_, reinterpret_cast<sockaddr*>(&address), length) != 0)
    return;
  port_ = ntohs(address.sin_port);
}

FullListener::~FullListener() {
  if (queued_ >= 0) ::close(queued_);
  if (listener_ >= 0) ::close(listener_);
}

int UnusedLoopbackPort() {
  LoopbackListener probe;
  return probe.port();
}

bool WriteAll(int descriptor, const void* data, unsigned long size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = ::send(descriptor, next, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    size -= static_cast<unsigned long>(written);
  }
  return true;
}

}  // namespace testing_support
