#include "handles.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <unordered_map>

namespace sock {

HostSocket::HostSocket(int descriptor)
    : descriptor(descriptor), closed(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

HostSocket::~HostSocket() {
  ::close(descriptor);
  if (closed >= 0) ::close(closed);
}

namespace {

std::mutex tableLock;
std::unordered_map<int, std::shared_ptr<HostSocket>> sockets;
int lastHandle = 0;

}  // namespace

int AddHandle(int descriptor) {
  auto socket = std::make_shared<HostSocket>(descriptor);
  std::lock_guard guard(tableLock);
  // Handles only grow, so a handle closed once is never valid again; after
  // the last positive number they start over at 1.
  do lastHandle = lastHandle == 0x7FFFFFFF ? 1 : lastHandle + 1;
  while (sockets.contains(lastHandle));
  sockets.emplace(lastHandle, std::move(socket));
  return lastHandle;
}

std::shared_ptr<HostSocket> Find(int handle) {
  std::lock_guard guard(tableLock);
  auto found = sockets.find(handle);
  return found == sockets.end() ? nullptr : found->second;
}

std::shared_ptr<HostSocket> RemoveHandle(int handle) {
  std::lock_guard guard(tableLock);
  auto found = sockets.find(handle);
  if (found == sockets.end()) return nullptr;
  auto socket = std::move(found->second);
  sockets.erase(found);
  return socket;
}

}  // namespace sock
