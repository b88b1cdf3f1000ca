#pragma once
// An archive read once and checked whole before anything of it is written:
// its layout (one end-of-central-directory record at the end of the file,
// the central directory right before it, every local header agreeing with
// its central directory entry), and each member (no link or special file,
// no name that leaves the directory it is unpacked in, no encryption, a
// method libzip knows). The members it lists are the ones the same libzip
// handle later reads, so what is checked is what is written.
#include <sys/types.h>
#include <zip.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The outcome of checking or unpacking an archive. The code follows the
// usual unpacker's: -1 for an archive refused or a file that cannot be
// written, 2 for a damaged archive, 50 for a full disk.
struct UnpackResult {
  bool ok = false;
  int code = -1;
  std::string reason;  // for the person, when not ok
  std::string detail;  // what exactly was wrong, for the log; may be empty
};

constexpr int kUnpackRefused = -1;
constexpr int kUnpackDamaged = 2;
constexpr int kUnpackDiskFull = 50;

inline UnpackResult UnpackSuccess() { return {.ok = true, .code = 0, .reason = {}, .detail = {}}; }
inline UnpackResult UnpackFailure(int code, std::string reason, std::string detail = {}) {
  return {.ok = false, .code = code, .reason = std::move(reason), .detail = std::move(detail)};
}

class CheckedArchive {
 public:
  struct Member {
    zip_uint64_t index = 0;
    std::string path;  // its components joined by '/', without "." and empty ones
    bool directory = false;
    mode_t mode = 0;   // permission bits only
    time_t mtime = 0;
  };

  // Opens the archive (a host path) and checks it; ok when it may be unpacked.
  UnpackResult Open(const std::string& host);

  zip_t* Zip() const { return zip_.get(); }
  const std::vector<Member>& Members() const { return members_; }

 private:
  struct ZipDiscard {
    void operator()(zip_t* zip) const { zip_discard(zip); }
  };

  UnpackResult CheckLayout(int fd, off_t size);
  UnpackResult CheckMembers();

  std::unique_ptr<zip_t, ZipDiscard> zip_;
  std::vector<Member> members_;
};
