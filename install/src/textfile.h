#pragma once
// Reading a whole file that a person put in place (the catalogue, the
// system configuration), without being held up by what is not a file.
#include <optional>
#include <string>

// The bytes of the regular file at the OS/2 path; empty when there is none
// or it cannot be read (a directory, a FIFO or a device is never opened for
// reading, so nothing waits for a writer).
std::optional<std::string> ReadRegularFile(const char* os2Path);
