#pragma once
// Marks a class as part of the library's interface: its operations, its
// virtual table and its type information leave the library, so programs can
// derive from it. The library is built with hidden visibility; everything
// unmarked (and every inline function) stays private to it.
#define VISTREL_EXPORT __attribute__((visibility("default")))
