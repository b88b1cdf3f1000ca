#pragma once
// TCP/IP socket services: the stream-socket subset the suite's programs use,
// on POSIX sockets. Everything lives in namespace sock, since most names are
// also those of the host C library.
//
// Socket handles are numbers of this layer, never 0 and never reused within a
// process, so a closed or foreign handle is refused instead of reaching some
// other descriptor.
#include <cstdint>

#define PLATFORM_SOCK_EXPORT __attribute__((visibility("default")))

namespace sock {

constexpr int FAMILY_INET = 2;   // address family of IPv4
constexpr int TYPE_STREAM = 1;   // stream (TCP) socket
constexpr int SHUTDOWN_BOTH = 2; // shutdown: no more sends nor receives
constexpr uint32_t ADDR_NONE = 0xFFFFFFFFu;  // inet_addr: not dotted decimal

struct in_addr {
  uint32_t s_addr;  // network byte order
};

struct sockaddr {
  uint16_t sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  uint16_t sin_family;
  uint16_t sin_port;  // network byte order
  in_addr sin_addr;
  char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

struct hostent {
  char* h_name;         // official (canonical) name
  char** h_aliases;     // null-terminated, may be empty
  int h_addrtype;       // FAMILY_INET
  int h_length;         // bytes per address: 4
  char** h_addr_list;   // null-terminated list of addresses, network order
};

// Always 0; kept because callers call it before their first socket.
PLATFORM_SOCK_EXPORT int sock_init();
// A new handle, or -1.
PLATFORM_SOCK_EXPORT int socket(int family, int type, int protocol);
// 0, or -1 on failure (the address family must be FAMILY_INET).
PLATFORM_SOCK_EXPORT int connect(int handle, const sockaddr* address, int length);
// Bytes sent or -1: all of them unless the socket fails or its deadline
// passes first. A peer that has gone away gives -1, never a signal.
PLATFORM_SOCK_EXPORT int send(int handle, const char* data, int length, int flags);
// Bytes received, 0 when the peer has closed, -1 on error. A receive of 0
// bytes returns 0 at once. Flags must be 0. Bytes are taken from the host in
// large blocks and handed out from there, so small receives are cheap.
PLATFORM_SOCK_EXPORT int recv(int handle, char* data, int length, int flags);
PLATFORM_SOCK_EXPORT int shutdown(int handle, int how);
// Releases the handle; 0, or -1 for a handle that is not an open socket.
// A call of another thread waiting on the socket (connect, send, recv,
// StartTls) ends at once and fails.
PLATFORM_SOCK_EXPORT int soclose(int handle);

// The IPv4 address of a dotted-decimal text in network byte order, or ADDR_NONE.
PLATFORM_SOCK_EXPORT uint32_t inet_addr(const char* text);
// The IPv4 addresses of a host name, or null when it cannot be resolved. The
// entry belongs to the calling thread and is overwritten by its next call.
PLATFORM_SOCK_EXPORT hostent* gethostbyname(const char* name);
// TLS on an open connection, client side. StartTls runs the handshake with
// the server at the other end (for a connection that is TLS from its first
// byte, right after connect) and verifies its certificate, always: it must
// chain to a CA of the system's store (ca-certificates) or of the file that
// the setting ORB_TLS_CAFILE names, and name the host (a DNS name, also sent
// for the server to choose its certificate, or an address). From then on
// send and recv of the handle carry the data through TLS, and shutdown tells
// the server that the session ends. After a failed start the handle sends and
// receives nothing (-1): it only closes.
constexpr int TLS_OK = 0;
constexpr int TLS_FAILED = -1;      // no TLS: the peer does not speak it, left, or bytes came first
constexpr int TLS_UNVERIFIED = -2;  // the certificate is not trusted or names another host
                                    // (or the file ORB_TLS_CAFILE names cannot be read
                                    // or is no regular file)
constexpr int TLS_TIMED_OUT = -3;   // the handle's deadline passed during the handshake
PLATFORM_SOCK_EXPORT int StartTls(int handle, const char* host);

// A deadline for the handle, milliseconds from now (0: none, the default):
// connect, send, recv and StartTls wait no longer than that; a call that
// would fails (-1, or TLS_TIMED_OUT) and TimedOut then says 1. A receive or
// send that timed out leaves the stream as it was, so it may be tried again
// under a new deadline (with TLS, the rest of a record the send could not
// finish goes out first at the next send). The deadline is fixed when set:
// progress does not extend it. 0, or -1 for a handle that is not open.
PLATFORM_SOCK_EXPORT int SetDeadline(int handle, long milliseconds);
// 1 when a call failed because the handle's deadline had passed since the
// deadline was set; else 0.
PLATFORM_SOCK_EXPORT int TimedOut(int handle);

// This machine's host name; 0, or -1 when it does not fit in size bytes.
PLATFORM_SOCK_EXPORT int gethostname(char* name, int size);
// Swaps the two bytes of a 16-bit value (host to network order for ports).
PLATFORM_SOCK_EXPORT uint16_t bswap(uint16_t value);

// How often each service has run in this process, so that tests and
// diagnostics can tell whether a caller went to the network.
enum class Service { Recv, Send, GetHostByName };
PLATFORM_SOCK_EXPORT unsigned long CallCount(Service service);

}  // namespace sock
