// Share modes as open-file-description locks on four bytes far past any
// data: each opener holds a shared lock on the bytes that say what it does
// (reads, writes) and what it denies (reading, writing), and looks for the
// locks of the others before it takes its own. The locks go with the last
// descriptor of the open file, in this process or a child.
#include "sharing.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace dos {
namespace {

enum Byte : off_t { Reads, Writes, DeniesRead, DeniesWrite };
constexpr off_t kBase = off_t(1) << 62;

bool Lock(int fd, Byte byte, short type, int command) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kBase + byte;
  lock.l_len = 1;
  while (fcntl(fd, command, &lock) != 0)
    if (errno != EINTR) return false;
  return command != F_OFD_GETLK || lock.l_type != F_UNLCK;
}

// Another opener holds a lock on the byte.
bool Held(int fd, Byte byte) { return Lock(fd, byte, F_WRLCK, F_OFD_GETLK); }

}  // namespace

APIRET ClaimSharing(int fd, ULONG openMode) {
  ULONG access = openMode & 0x7, share = openMode & 0x70;
  bool reads = access != OPEN_ACCESS_WRITEONLY, writes = access != OPEN_ACCESS_READONLY;
  bool deniesRead = share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYREAD;
  bool deniesWrite = share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYWRITE;
  // Shared locks need a descriptor that reads.
  // FIXME: write-only handles neither claim nor check their share mode.
  if (!reads) return NO_ERROR;
  // The whole-file lock makes looking and claiming one step among the
  // openers; it is apart from the byte locks.
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return NO_ERROR;
  bool refused = (reads && Held(fd, DeniesRead)) || (writes && Held(fd, DeniesWrite)) ||
                 (deniesRead && Held(fd, Reads)) || (deniesWrite && Held(fd, Writes));
  if (!refused) {
    if (reads) Lock(fd, Reads, F_RDLCK, F_OFD_SETLK);
    if (writes) Lock(fd, Writes, F_RDLCK, F_OFD_SETLK);
    if (deniesRead) Lock(fd, DeniesRead, F_RDLCK, F_OFD_SETLK);
    if (deniesWrite) Lock(fd, DeniesWrite, F_RDLCK, F_OFD_SETLK);
  }
  flock(fd, LOCK_UN);
  return refused ? ERROR_SHARING_VIOLATION : NO_ERROR;
}

}  // namespace dos
