#pragma once
// The few file services the connection classes need, in one place so that
// they can move onto the Control Program layer. Paths are passed through to
// the host unchanged.
#include <cstdio>

namespace quorvane {

// Deletes a file at once; false when there was none or it could not go.
bool ForceDelete(const char* path);

// fopen with the system's text mode: for "r", "w" and "a" a written LF
// becomes CR LF and a CR LF read becomes LF. Positions are those of the bytes
// in the file. Null when the file cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);

}  // namespace quorvane
