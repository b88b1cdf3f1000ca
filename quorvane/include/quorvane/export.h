#pragma once
// Marks an operation as part of the library's interface; the library is built
// with hidden visibility, so everything unmarked stays private to it.
#define QUORVANE_EXPORT __attribute__((visibility("default")))
