#pragma once
// The table that maps the layer's socket handles to host sockets.
#include <cstddef>
#include <memory>
#include <mutex>

namespace sock {

struct HostSocket {
  explicit HostSocket(int descriptor) : descriptor(descriptor) {}

  int descriptor;
  // Bytes taken from the host ahead of the caller's receives.
  std::mutex receiving;
  std::unique_ptr<char[]> ahead;
  size_t aheadStart = 0;
  size_t aheadEnd = 0;
};

// A fresh handle for an open descriptor.
int AddHandle(int descriptor);
// The socket of an open handle, or null.
std::shared_ptr<HostSocket> Find(int handle);
// Forgets the handle and returns its socket, or null when it was not open.
std::shared_ptr<HostSocket> RemoveHandle(int handle);

}  // namespace sock
