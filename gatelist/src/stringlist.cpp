/*
 * Keeps strings in the order they were added, in an array the list owns. Add searches it linearly
 * to refuse duplicates and grows it by a fixed step when full.
 */
#include "stringlist.h"

StringList::StringList() : array(new HString[Growth]), count(0), cursor(0), capacity(Growth) {}

StringList::~StringList() { delete[] array; }

int StringList::Contains(const HString& value) const {
  for (int i = 0; i < count; ++i)
    if (array[i] == value) return 1;
  return 0;
}

int StringList::Add(const HString& value) {
  if (Contains(value)) return 0;
  if (count == capacity) {
    HString* grown = new HString[capacity + Growth];
    for (int i = 0; i < count; ++i) grown[i] = array[i];
    delete[] array;
    array = grown;
    capacity += Growth;
  }
  array[count++] = value;
  return 1;
}

int StringList::Remove(const HString& value) {
  for (int i = 0; i < count; ++i) {
    if (array[i] != value) continue;
    for (int j = i + 1; j < count; ++j) array[j - 1] = array[j];
    // The shift leaves a second copy of the last string here, so it is cleared.
    array[--count] = "";
    return 1;
  }
  return 0;
}
