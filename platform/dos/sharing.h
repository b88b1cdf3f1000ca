#pragma once
// The share modes of DosOpen between every opener through the layer.
#include <platform/dosfile.h>

namespace dos {

// Records that fd reads and/or writes and denies what the share mode of
// openMode denies; ERROR_SHARING_VIOLATION when another opener denies what
// fd does or does what fd denies. Files that take no locks (pipes, devices,
// some file systems) and write-only handles are not checked.
APIRET ClaimSharing(int fd, ULONG openMode);

}  // namespace dos
