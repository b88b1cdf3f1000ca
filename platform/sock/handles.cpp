#include "handles.h"

#include <mutex>
#include <unordered_map>

namespace sock {
namespace {

std::mutex tableLock;
std::unordered_map<int, int> descriptors;
int lastHandle = 0;

}  // namespace

int AddHandle(int descriptor) {
  std::lock_guard guard(tableLock);
  // Handles only grow, so a handle closed once is never valid again; after
  // the last positive number they start over at 1.
  do lastHandle = lastHandle == 0x7FFFFFFF ? 1 : lastHandle + 1;
  while (descriptors.contains(lastHandle));
  descriptors.emplace(lastHandle, descriptor);
  return lastHandle;
}

int DescriptorOf(int handle) {
  std::lock_guard guard(tableLock);
  auto found = descriptors.find(handle);
  return found == descriptors.end() ? -1 : found->second;
}

int RemoveHandle(int handle) {
  std::lock_guard guard(tableLock);
  auto found = descriptors.find(handle);
  if (found == descriptors.end()) return -1;
  int descriptor = found->second;
  descriptors.erase(found);
  return descriptor;
}

}  // namespace sock
