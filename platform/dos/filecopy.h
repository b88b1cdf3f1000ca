#pragma once
// Copies the data of one open file into another with the kernel's fast paths.

namespace dos {

// Copies from the current offset of in to the end of it; returns 0 or an
// errno value.
int CopyFileData(int in, int out);

}  // namespace dos
