#include "container_store.h"

#include "container.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace pm::container {

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t RoundUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
constexpr size_t kCoreOffset = RoundUp(sizeof(Record));  // of the RECORDCORE in its slot

static_assert(std::is_trivially_destructible_v<Record>, "records are dropped with their block");

}  // namespace

RECORDCORE* RecordStore::Allocate(ULONG size, ULONG count) {
  Block block;
  block.stride = kCoreOffset + RoundUp(size);
  block.count = count;
  block.live = count;
  block.memory.reset(new std::max_align_t[block.stride / kAlign * count]);
  std::byte* start = reinterpret_cast<std::byte*>(block.memory.get());
  std::memset(start, 0, block.stride * count);  // padding of max_align_t included
  RECORDCORE* first = nullptr;
  RECORDCORE** link = &first;
  for (size_t i = 0; i < count; ++i) {
    std::byte* slot = start + i * block.stride;
    Record* r = new (slot) Record;
    r->core = reinterpret_cast<RECORDCORE*>(slot + kCoreOffset);
    r->size = size;
    r->core->cb = sizeof(RECORDCORE);
    *link = r->core;
    link = &r->core->preccNextRecord;
  }
  blocks_.emplace(reinterpret_cast<uintptr_t>(start), std::move(block));
  return first;
}

std::map<uintptr_t, RecordStore::Block>::const_iterator RecordStore::BlockOf(uintptr_t address) const {
  auto it = blocks_.upper_bound(address);
  if (it == blocks_.begin()) return blocks_.end();
  --it;
  return address - it->first < it->second.stride * it->second.count ? it : blocks_.end();
}

Record* RecordStore::Find(const RECORDCORE* core) const {
  const uintptr_t address = reinterpret_cast<uintptr_t>(core);
  auto it = BlockOf(address);
  if (it == blocks_.end()) return nullptr;
  const size_t offset = address - it->first;
  if (offset % it->second.stride != kCoreOffset) return nullptr;
  auto* r = std::launder(reinterpret_cast<Record*>(it->first + offset - kCoreOffset));
  return r->allocated ? r : nullptr;
}

void RecordStore::Free(Record* r) {
  r->allocated = false;
  auto it = BlockOf(reinterpret_cast<uintptr_t>(r));
  if (--blocks_.at(it->first).live == 0) blocks_.erase(it);
}

}  // namespace pm::container
