// Detail view columns: FIELDINFO records the container allocates, the
// columns' order, and each column's data read from a record.
#include "container.h"

#include <algorithm>
#include <cstring>

namespace pm::container {

namespace {

PFIELDINFO Position(USHORT value) { return reinterpret_cast<PFIELDINFO>(uintptr_t{value}); }

}  // namespace

Field* Container::InsertedField(const FIELDINFO* info) const {
  auto it = fields_.find(info);
  return it != fields_.end() && it->second.inserted ? const_cast<Field*>(&it->second) : nullptr;
}

MRESULT Container::AllocFieldInfo(ULONG count) {
  if (count == 0 || count > 0xFFFF) return nullptr;
  FIELDINFO* first = nullptr;
  FIELDINFO** link = &first;
  for (ULONG i = 0; i < count; ++i) {
    Field field;
    field.info = std::make_unique<FIELDINFO>();
    field.info->cb = sizeof(FIELDINFO);
    *link = field.info.get();
    link = &field.info->pNextFieldInfo;
    const FIELDINFO* key = field.info.get();
    fields_.emplace(key, std::move(field));
  }
  return first;
}

MRESULT Container::InsertFieldInfo(PFIELDINFO first, const FIELDINFOINSERT* insert) {
  if (!insert || insert->cFieldInfoInsert == 0) return nullptr;
  size_t at = 0;
  if (insert->pFieldInfoOrder == Position(CMA_END)) {
    at = columns_.size();
  } else if (insert->pFieldInfoOrder != Position(CMA_FIRST)) {
    Field* after = InsertedField(insert->pFieldInfoOrder);
    if (!after) return nullptr;
    at = std::find(columns_.begin(), columns_.end(), after) - columns_.begin() + 1;
  }
  std::vector<Field*> chain;
  FIELDINFO* info = first;
  for (ULONG i = 0; i < insert->cFieldInfoInsert; ++i) {
    auto it = fields_.find(info);
    if (it == fields_.end() || it->second.inserted ||
        std::find(chain.begin(), chain.end(), &it->second) != chain.end())
      return nullptr;
    chain.push_back(&it->second);
    info = it->second.info->pNextFieldInfo;
  }
  for (Field* field : chain) field->inserted = true;
  columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(at), chain.begin(), chain.end());
  widthsDirty_ = true;
  if (insert->fInvalidateFieldInfo) InvalidateAll();
  return MRFROMLONG(columns_.size());
}

MRESULT Container::QueryFieldInfo(PFIELDINFO info, USHORT command) const {
  if (command == CMA_FIRST) return columns_.empty() ? nullptr : columns_.front()->info.get();
  if (command == CMA_LAST) return columns_.empty() ? nullptr : columns_.back()->info.get();
  Field* field = InsertedField(info);
  if (!field || (command != CMA_NEXT && command != CMA_PREV)) return ErrorResult();
  auto it = std::find(columns_.begin(), columns_.end(), field);
  if (command == CMA_NEXT) return it + 1 == columns_.end() ? nullptr : (*(it + 1))->info.get();
  return it == columns_.begin() ? nullptr : (*(it - 1))->info.get();
}

MRESULT Container::RemoveFieldInfo(PFIELDINFO* infos, ULONG count, ULONG flags) {
  std::vector<Field*> removing;
  if (count == 0) {
    removing = columns_;
  } else {
    if (!infos) return ErrorResult();
    for (ULONG i = 0; i < count; ++i) {
      Field* field = InsertedField(infos[i]);
      if (!field || std::find(removing.begin(), removing.end(), field) != removing.end()) return ErrorResult();
      removing.push_back(field);
    }
  }
  for (Field* field : removing) {
    std::erase(columns_, field);
    field->inserted = false;
    if (flags & CMA_FREE) fields_.erase(field->info.get());
  }
  widthsDirty_ = true;
  InvalidateAll();
  return MRFROMLONG(columns_.size());
}

const char* Container::FieldText(const FIELDINFO& field, const Record& r, std::string& buffer) const {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(r.core);
  if (field.flData & CFA_STRING) {
    if (field.offStruct > r.size || r.size - field.offStruct < sizeof(PSZ)) return "";
    PSZ text;
    std::memcpy(&text, bytes + field.offStruct, sizeof text);
    return text ? text : "";
  }
  if (field.flData & CFA_ULONG) {
    if (field.offStruct > r.size || r.size - field.offStruct < sizeof(ULONG)) return "";
    ULONG value;
    std::memcpy(&value, bytes + field.offStruct, sizeof value);
    buffer = std::to_string(value);
    return buffer.c_str();
  }
  return "";
}

}  // namespace pm::container
