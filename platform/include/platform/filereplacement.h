#pragma once
// Replacing a host file's content in one step. The new content is written to
// a temporary file created exclusively beside the file, flushed to the disk
// and renamed over it; the directory is then synced so that the rename lasts
// too. Readers and a process killed half-way see either the old content or
// all of the new, never a mixture, and a replacement that fails or is given
// up leaves no temporary file behind. A file that is replaced keeps its
// extended attributes (every "user." name) and its access control list.
#include <platform/types.h>

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ReplaceOptions {
  // The mode of a file that does not exist yet; the umask applies, as it
  // does for open(). A file that exists keeps its mode.
  mode_t newFileMode = 0666;
  // The exact mode of the result (no umask), whether or not the file existed.
  std::optional<mode_t> mode;
  // A file that exists keeps its owner and group; when that is not allowed
  // the replacement fails. Off: the result belongs to the caller.
  bool keepOwner = true;
  // The path is, or leads through, a symbolic link: replace the file the
  // link leads to, writing the temporary file beside it, and keep the link.
  // Off: a link there is itself replaced.
  bool throughLinks = false;
  // A file that exists hands its extended attributes and access control list
  // to the result; when they cannot be read or written the replacement
  // fails. Off: the result has only what the caller gives it (a copy takes
  // its source's).
  bool keepAttributes = true;
  // Off: Commit fails with EEXIST rather than replace a file that exists.
  bool replaceExisting = true;
  // On: a file that exists and that the caller may not write is left as it
  // is (EACCES), as opening it for writing would refuse; its directory alone
  // would let it be replaced.
  bool writableOnly = false;
  // On: a file that exists and that the caller may not read is left as it
  // is (EACCES): an editor that could not load it would replace a text it
  // never showed.
  bool readableOnly = false;
  // Off: a file that did not exist is put in place without waiting for the
  // disk. For copies, whose content is still at its source; a file that is
  // replaced is always flushed, since its old content is gone after.
  bool syncNewFile = true;
  // The temporary file's name (without a directory) for attempt 0, 1, ...; a
  // name that exists is passed over, "" ends the search (EEXIST). Unset:
  // "." + the file's name + "." + random characters.
  std::function<std::string(int attempt)> temporaryName;
};

// One replacement of the file at a host path. Write the new content through
// Write, Stream or Descriptor, then Commit. Without Commit the file stays as
// it was.
class FileReplacement {
 public:
  PLATFORM_EXPORT explicit FileReplacement(const std::string& path, ReplaceOptions options = {});
  PLATFORM_EXPORT ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Whether the temporary file is there to be written; else Error() says why.
  bool IsOpen() const { return fd_ >= 0; }
  // The errno value of the first failure, 0 while all is well.
  int Error() const { return error_; }

  // The file that Commit replaces (the link's target with throughLinks).
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }
  // The temporary file, for writing directly (copy_file_range, futimens,
  // ...); not to be mixed with Stream, whose buffer it would overtake.
  int Descriptor() const { return fd_; }
  // A buffered stream on the temporary file, made on first use; Commit
  // flushes it. Null when the replacement is not open.
  PLATFORM_EXPORT std::FILE* Stream();

  PLATFORM_EXPORT bool Write(std::string_view bytes);
  // Flushes the content to the disk, gives it its mode and owner, and puts it
  // in the file's place. False (errno and Error() set) when any step failed;
  // the file is then as it was and the temporary file is gone.
  PLATFORM_EXPORT bool Commit();

 private:
  bool Fail(int error);
  bool CreateTemporary();
  bool CopyAttributes();
  bool Durable() const { return existed_ || options_.syncNewFile; }
  bool Install();
  void Discard();

  ReplaceOptions options_;
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  int error_ = 0;
  // The file being replaced, when there is one.
  bool existed_ = false;
  mode_t existingMode_ = 0;
  uid_t existingOwner_ = 0;
  gid_t existingGroup_ = 0;
};

// Follows the symbolic links at the end of path to the name they finally
// lead to (path itself when it is no link), which need not exist: the file a
// replacement with throughLinks writes. False with errno set when a link
// cannot be read or the links loop.
PLATFORM_EXPORT bool ResolveLinks(std::string& path);

// The whole new content of a file in one call; errno set when false.
PLATFORM_EXPORT bool ReplaceFile(const std::string& path, std::string_view content,
                                 const ReplaceOptions& options = {});

}  // namespace platform
