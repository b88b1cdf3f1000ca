#pragma once
// The table that maps the layer's socket handles to host sockets.
#include "tls.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace sock {

struct HostSocket {
  explicit HostSocket(int descriptor);
  // The descriptor goes with the last user of the socket, so that a thread
  // still receiving never reads from a descriptor that soclose handed back
  // to the host for reuse.
  ~HostSocket();
  HostSocket(const HostSocket&) = delete;
  HostSocket& operator=(const HostSocket&) = delete;

  // What the stream carries: the host socket's bytes, TLS once StartTls has
  // set it up, or nothing after a start that failed (neither plain bytes nor
  // TLS may go out then).
  enum class Layer { Plain, Tls, Broken };

  int descriptor;
  // Readable once the handle is closed, so that every wait on the socket
  // ends, a connect under way too (shutting a socket down does not end that).
  int closed;
  // Bytes taken from the host (decrypted, with TLS) ahead of the caller's receives.
  std::mutex receiving;
  std::unique_ptr<char[]> ahead;
  size_t aheadStart = 0;
  size_t aheadEnd = 0;

  // Held by a send for its length, so that the records of two sends never
  // mix; receives do not wait for it.
  std::mutex sending;

  std::atomic<Layer> layer{Layer::Plain};
  std::unique_ptr<TlsSession> tls;

  // Monotonic nanoseconds after which no wait goes on; 0 for none.
  std::atomic<int64_t> deadline{0};
  std::atomic<bool> timedOut{false};
};

// A fresh handle for an open descriptor.
int AddHandle(int descriptor);
// The socket of an open handle, or null.
std::shared_ptr<HostSocket> Find(int handle);
// Forgets the handle and returns its socket, or null when it was not open.
std::shared_ptr<HostSocket> RemoveHandle(int handle);

}  // namespace sock
