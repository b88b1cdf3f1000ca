#pragma once
// The file services the connection classes need, on the Control Program
// layer: paths are OS/2 paths, translated by the layer.
#include <cstdio>

namespace quorvane {

// Opens a file for reading in the system's text mode: a CR LF read becomes
// LF; positions count the bytes in the file. Null when it cannot be opened.
std::FILE* OpenTextFile(const char* path);

}  // namespace quorvane
