#pragma once
#include <ravelkit/hstrcls.h>

// A growable array of distinct strings with an iteration cursor.
class StringList {
 public:
  StringList();
  ~StringList();
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;

  int Add(const HString& value);     // 1 if added, 0 if already present
  int Remove(const HString& value);  // 1 if removed, 0 if absent
  int Contains(const HString& value) const;
  int Count() const { return count; }

  void Rewind() { cursor = 0; }
  void Next() { ++cursor; }
  int More() const { return cursor < count; }
  HString& Current() { return array[cursor]; }

 private:
  static constexpr int Growth = 128;

  HString* array;
  int count;
  int cursor;
  int capacity;
};
