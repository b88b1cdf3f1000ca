#pragma once
// Where a container's records live: one block for each CM_ALLOCRECORD,
// each record's node beside the program's RECORDCORE and fields, so that
// walking records in the order they were allocated reads memory in order.
// A pointer a program passes is looked up by the block it falls in and is
// never read before it is known to be a record of this container.
#include <platform/pm.h>

#include <cstddef>
#include <map>
#include <memory>

namespace pm::container {

struct Record;

class RecordStore {
 public:
  // count zeroed records of size bytes (RECORDCORE and the program's
  // fields), chained through preccNextRecord; the first of them.
  RECORDCORE* Allocate(ULONG size, ULONG count);
  // Null unless core is a record allocated here and not freed.
  Record* Find(const RECORDCORE* core) const;
  void Free(Record* r);

 private:
  struct Block {
    std::unique_ptr<std::max_align_t[]> memory;
    size_t stride;  // bytes from one record to the next
    size_t count;
    size_t live;
  };
  std::map<uintptr_t, Block>::const_iterator BlockOf(uintptr_t address) const;
  std::map<uintptr_t, Block> blocks_;  // by the address of their first byte
};

}  // namespace pm::container
