#include <platform/sock.h>

#include "callcounts.h"
#include "handles.h"
#include "waits.h"

#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace sock {
namespace {

// Receives take up to this much from the host at once and hand it out from
// there, so that a caller receiving in small pieces does not pay a system
// call (or, with TLS, a call into OpenSSL) for each.
constexpr size_t READ_AHEAD = 65536;

// Takes bytes from the stream: from the host socket, or decrypted.
ssize_t Take(HostSocket& socket, char* data, size_t length) {
  switch (socket.layer) {
    case HostSocket::Layer::Plain:
      return ReceiveRaw(socket, data, length);
    case HostSocket::Layer::Tls:
      return socket.tls->Receive(socket, data, length);
    case HostSocket::Layer::Broken:
      break;
  }
  return -1;
}

int ReceiveFrom(HostSocket& socket, char* data, int length) {
  std::lock_guard guard(socket.receiving);
  if (socket.layer == HostSocket::Layer::Broken) return -1;
  size_t wanted = static_cast<size_t>(length);
  if (socket.aheadStart == socket.aheadEnd) {
    if (wanted >= READ_AHEAD) {
      ssize_t received = Take(socket, data, wanted);
      return received < 0 ? -1 : static_cast<int>(received);
    }
    if (!socket.ahead) socket.ahead = std::make_unique<char[]>(READ_AHEAD);
    ssize_t received = Take(socket, socket.ahead.get(), READ_AHEAD);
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
  int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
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
  return ConnectRaw(*socket, &host, sizeof host);
}

int send(int handle, const char* data, int length, int flags) {
  Count(Service::Send);
  auto socket = Find(handle);
  if (!socket || length < 0) return -1;
  switch (socket->layer) {
    case HostSocket::Layer::Plain:
      return static_cast<int>(SendRaw(*socket, data, static_cast<size_t>(length), flags));
    case HostSocket::Layer::Tls: {
      if (flags != 0) return -1;
      std::lock_guard guard(socket->sending);
      return socket->tls->Send(*socket, data, static_cast<size_t>(length));
    }
    case HostSocket::Layer::Broken:
      break;
  }
  return -1;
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
  // The peer learns that the session ends, unless another thread is in the
  // middle of a send: shutting the socket down is what ends that one.
  if (how != 0 && socket->layer == HostSocket::Layer::Tls && socket->sending.try_lock()) {
    socket->tls->Shutdown(*socket);
    socket->sending.unlock();
  }
  return ::shutdown(socket->descriptor, hostHow[how]) < 0 ? -1 : 0;
}

int StartTls(int handle, const char* host) {
  auto socket = Find(handle);
  if (!socket) return TLS_FAILED;
  std::lock_guard receiving(socket->receiving);
  std::lock_guard sending(socket->sending);
  if (socket->layer != HostSocket::Layer::Plain) return TLS_FAILED;
  // Bytes that came before the handshake would be handed out as if they had
  // come over TLS: whoever sent them ahead of the server's handshake is not
  // to be believed.
  int result = socket->aheadStart != socket->aheadEnd ? TLS_FAILED
                                                      : TlsSession::Start(*socket, host, socket->tls);
  socket->layer = result == TLS_OK ? HostSocket::Layer::Tls : HostSocket::Layer::Broken;
  return result;
}

int SetDeadline(int handle, long milliseconds) {
  auto socket = Find(handle);
  if (!socket || milliseconds < 0) return -1;
  socket->timedOut = false;
  // Longer than anyone waits, and still far from overflowing.
  int64_t limit = std::min<int64_t>(milliseconds, int64_t{1} << 40);
  socket->deadline = limit == 0 ? 0 : Now() + limit * 1000000;
  return 0;
}

int TimedOut(int handle) {
  auto socket = Find(handle);
  return socket && socket->timedOut ? 1 : 0;
}

int soclose(int handle) {
  auto socket = RemoveHandle(handle);
  if (!socket) return -1;
  // Wakes every thread that waits on the socket; the descriptor itself is
  // closed when the last of them is done with it.
  ::shutdown(socket->descriptor, SHUT_RDWR);
  ::eventfd_write(socket->closed, 1);
  return 0;
}

}  // namespace sock
