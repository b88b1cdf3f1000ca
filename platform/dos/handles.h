#pragma once
// Tables of the layer's objects by handle (searches, semaphores). Handle
// values are never reused, so a stale handle is refused instead of reaching
// another object.
#include <platform/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace dos {

LHANDLE NewHandle();

template <typename T>
class HandleTable {
 public:
  // Guards items. Lookups share it: every request and release of a
  // semaphore is one, and they must not queue up behind each other.
  std::shared_mutex lock;
  std::map<LHANDLE, std::shared_ptr<T>> items;

  std::shared_ptr<T> Get(LHANDLE handle) {
    std::shared_lock guard(lock);
    auto it = items.find(handle);
    return it == items.end() ? nullptr : it->second;
  }

  // The caller holds lock.
  LHANDLE Add(std::shared_ptr<T> item) {
    LHANDLE handle = NewHandle();
    items[handle] = std::move(item);
    return handle;
  }
};

}  // namespace dos
