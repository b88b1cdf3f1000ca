#pragma once
// The drive the installer's medium is in, as a directory of our own: it
// holds a link to each file of the disk that is in the drive, so that
// changing the disk is changing the links, while what the installer writes
// there (its log) stays ours and leaves the medium as it was.
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

// The entry of a directory named so without regard to case, as the
// installer finds it; nothing when there is none.
std::optional<fs::path> EntryOf(const fs::path& directory, const std::string& name);

// Why a disk's directory cannot be read, or nothing when it can.
std::optional<std::string> UnreadableDisk(const fs::path& directory);

class MediumDrive {
 public:
  // A private temporary directory holding the drive; nothing (and why in
  // error) when it cannot be made.
  static std::optional<MediumDrive> Make(std::string& error);
  MediumDrive(MediumDrive&& other) noexcept : top_(std::move(other.top_)) { other.top_.clear(); }
  MediumDrive(const MediumDrive&) = delete;
  MediumDrive& operator=(const MediumDrive&) = delete;
  ~MediumDrive();

  // Takes the disk that is in the drive out and puts the one in directory
  // in; false (and why in error) when it cannot.
  bool Insert(const fs::path& directory, std::string& error);

  fs::path Root() const { return top_ / "drive"; }
  std::string Socket() const { return (top_ / "automation.socket").string(); }
  // What the installer wrote into the drive, such as its log.
  fs::path Written(const std::string& name) const { return Root() / name; }

 private:
  explicit MediumDrive(fs::path top) : top_(std::move(top)) {}
  fs::path top_;
};
