#pragma once
// Objects reached by handle. A handle is a slot index in its low 16 bits and
// the slot's generation in its high 16 bits, so a handle kept after its
// object went away no longer matches and is refused instead of followed.
#include <platform/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace pm {

template <class T>
class HandleTable {
 public:
  // Adds the object and returns its handle, 0 when the table is full.
  ULONG Add(std::unique_ptr<T> object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() >= kSlots) return 0;
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::move(object);
    return (static_cast<ULONG>(slot.generation) << 16) | index;
  }

  T* Find(ULONG handle) const {
    uint32_t index = handle & 0xFFFF;
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (!slot.object || slot.generation != (handle >> 16)) return nullptr;
    return slot.object.get();
  }

  // Takes the object out; the caller decides when it dies.
  std::unique_ptr<T> Remove(ULONG handle) {
    if (!Find(handle)) return nullptr;
    uint32_t index = handle & 0xFFFF;
    Slot& slot = slots_[index];
    std::unique_ptr<T> object = std::move(slot.object);
    slot.generation = slot.generation == 0xFFFF ? 1 : slot.generation + 1;
    free_.push_back(index);
    return object;
  }

  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& slot : slots_)
      if (slot.object) f(*slot.object);
  }

 private:
  static constexpr size_t kSlots = 0x10000;
  struct Slot {
    std::unique_ptr<T> object;
    uint16_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// A handle table that threads share, each call under its lock. The objects
// live as long as the process: such tables are never destroyed, as the
// window manager is not.
template <class T>
class SharedHandleTable {
 public:
  ULONG Add(std::unique_ptr<T> object) {
    std::lock_guard<std::mutex> guard(lock_);
    return handles_.Add(std::move(object));
  }
  bool Remove(ULONG handle) {
    std::lock_guard<std::mutex> guard(lock_);
    return handles_.Remove(handle) != nullptr;
  }
  // f(T*) under the lock, with nullptr for a handle that is not valid.
  template <class F>
  auto With(ULONG handle, F&& f) {
    std::lock_guard<std::mutex> guard(lock_);
    return f(handles_.Find(handle));
  }

 private:
  std::mutex lock_;
  HandleTable<T> handles_;
};

}  // namespace pm
