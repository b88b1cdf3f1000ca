#include <testing/tempdrives.h>

#include <platform/dos.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

TempDrives::TempDrives(std::string_view letters, std::string_view fixedClock) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orbitane-drives-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  base_ = pattern;
  semDir_ = base_ + "/sem32";
  std::filesystem::create_directory(semDir_);
  std::string map;
  for (char letter : letters) {
    std::filesystem::create_directory(Root(letter));
    map += (map.empty() ? "" : ";") + std::string(1, letter) + "=" + Root(letter);
  }
  previousDirectory_ = std::filesystem::current_path().string();
  std::filesystem::current_path(Root(letters.empty() ? 'C' : letters[0]));
  for (const char* name : {"OS2_DRIVES", "OS2_BOOTDRIVE", "OS2_SEMDIR", "OS2_CLOCK", "OS2_BEEPLOG",
                           "OS2_CODEPAGE", "OS2_EXEMAP"})
    Save(name);
  setenv("OS2_DRIVES", map.c_str(), 1);
  setenv("OS2_BOOTDRIVE", std::string(1, letters.empty() ? 'C' : letters[0]).c_str(), 1);
  setenv("OS2_SEMDIR", semDir_.c_str(), 1);
  setenv("OS2_BEEPLOG", (base_ + "/beeps.log").c_str(), 1);
  if (fixedClock.empty())
    unsetenv("OS2_CLOCK");
  else
    setenv("OS2_CLOCK", std::string(fixedClock).c_str(), 1);
  unsetenv("OS2_CODEPAGE");
  unsetenv("OS2_EXEMAP");
  PlatReloadEnvironment();
}

TempDrives::~TempDrives() {
  std::error_code ec;
  std::filesystem::current_path(previousDirectory_, ec);
  for (const auto& [name, value] : saved_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  PlatReloadEnvironment();
  // Tests may leave read-only directories behind; open them up first.
  for (auto it = std::filesystem::recursive_directory_iterator(base_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(base_, ec);
}

std::string TempDrives::Root(char drive) const { return base_ + "/drive_" + static_cast<char>(std::tolower(drive)); }

std::string TempDrives::Host(char drive, std::string_view below) const {
  return Root(drive) + "/" + std::string(below);
}

std::string TempDrives::Beeps() const {
  std::ifstream log(base_ + "/beeps.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

void TempDrives::SetEnv(const std::string& name, const std::string& value) {
  Save(name);
  setenv(name.c_str(), value.c_str(), 1);
  PlatReloadEnvironment();
}

void TempDrives::Save(const std::string& name) {
  for (const auto& entry : saved_)
    if (entry.first == name) return;
  const char* value = std::getenv(name.c_str());
  saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

}  // namespace testing_support
