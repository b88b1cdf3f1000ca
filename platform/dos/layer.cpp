#include "layer.h"

#include "semdir.h"
#include "textutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace dos {
namespace {

LayerState state;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> SplitHost(std::string_view path) {
  std::vector<std::string> names;
  for (auto& name : SplitList(path, '/'))
    if (!name.empty()) names.push_back(std::move(name));
  return names;
}

std::string CanonicalRoot(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
  std::string root = ec ? absolute.lexically_normal().string() : canonical.string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

void LoadDrives() {
  for (auto& d : state.drives) d.reset();
  std::string map = Env("OS2_DRIVES");
  if (map.empty()) {
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty()) data = Env("HOME") + "/.local/share";
    std::string c = data + "/orbitane/drive_c";
    std::error_code ec;
    std::filesystem::create_directories(c, ec);
    state.drives[2] = Drive{CanonicalRoot(c), {}};
    state.drives[25] = Drive{"/", {}};
    return;
  }
  for (const std::string& entry : SplitList(map, ';')) {
    if (entry.empty()) continue;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
    if (entry.size() < 3 || entry[1] != '=' || letter < 'A' || letter > 'Z' || entry[2] != '/') {
      std::fprintf(stderr, "OS2_DRIVES: entry \"%s\" ignored (expected L=/host/dir)\n",
                   entry.c_str());
      continue;
    }
    state.drives[letter - 'A'] = Drive{CanonicalRoot(entry.substr(2)), {}};
  }
}

// The current drive is the one whose root is the longest prefix of the host
// working directory; outside every drive it is the boot drive's root.
void LoadCurrentDrive() {
  std::error_code ec;
  std::vector<std::string> below;
  if (std::optional<int> drive = DriveHolding(std::filesystem::current_path(ec).string(), below)) {
    state.currentDrive = *drive + 1;
    state.drives[*drive]->current = below;
    return;
  }
  state.currentDrive = state.bootDrive;
  if (!state.drives[state.bootDrive - 1]) {
    for (int i = 0; i < 26; ++i)
      if (state.drives[i]) {
        state.currentDrive = i + 1;
        break;
      }
  }
}

std::optional<DATETIME> ParseClock(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int year, month, day, hours, minutes, seconds, hundredths = 0;
  int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d", &year, &month, &day, &hours, &minutes,
                      &seconds, &hundredths);
  if (n < 6 || month < 1 || month > 12 || day < 1 || day > 31 || hours > 23 || minutes > 59 ||
      seconds > 59 || hundredths < 0 || hundredths > 99) {
    std::fprintf(stderr, "OS2_CLOCK: \"%s\" ignored (expected YYYY-MM-DD HH:MM:SS.hh)\n",
                 text.c_str());
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hours;
  tm.tm_min = minutes;
  tm.tm_sec = seconds;
  tm.tm_isdst = -1;
  std::mktime(&tm);
  DATETIME dt{};
  dt.hours = static_cast<UCHAR>(hours);
  dt.minutes = static_cast<UCHAR>(minutes);
  dt.seconds = static_cast<UCHAR>(seconds);
  dt.hundredths = static_cast<UCHAR>(hundredths);
  dt.day = static_cast<UCHAR>(day);
  dt.month = static_cast<UCHAR>(month);
  dt.year = static_cast<USHORT>(year);
  dt.timezone = static_cast<SHORT>(-tm.tm_gmtoff / 60);
  dt.weekday = static_cast<UCHAR>(tm.tm_wday);
  return dt;
}

void Load() {
  std::lock_guard lock(state.mutex);
  std::string boot = Env("OS2_BOOTDRIVE");
  char bootLetter = boot.empty() ? 'C' : static_cast<char>(std::toupper(static_cast<unsigned char>(boot[0])));
  state.bootDrive = (bootLetter >= 'A' && bootLetter <= 'Z') ? bootLetter - 'A' + 1 : 3;
  LoadDrives();
  LoadCurrentDrive();
  std::string page = Env("OS2_CODEPAGE");
  unsigned number = page.empty() ? 850 : static_cast<unsigned>(std::strtoul(page.c_str(), nullptr, 10));
  if (!state.codePage.Load(number)) {
    std::fprintf(stderr, "OS2_CODEPAGE: code page %s unknown, using 850\n", page.c_str());
    state.codePage.Load(850);
  }
  state.semDir = Env("OS2_SEMDIR");
  if (state.semDir.empty()) state.semDir = DefaultSemDir();
  state.fixedClock = ParseClock(Env("OS2_CLOCK"));
  state.beepLog = Env("OS2_BEEPLOG");
}

}  // namespace

LayerState& Layer() {
  static const bool loaded = (Load(), true);  // once, safely between threads
  (void)loaded;
  return state;
}

void ReloadLayer() {
  Layer();
  Load();
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& names) {
  std::string host = root;
  for (const auto& name : names) {
    if (host.empty() || host.back() != '/') host += '/';
    host += name;
  }
  return host;
}

std::optional<int> DriveHolding(const std::string& hostPath, std::vector<std::string>& below) {
  std::vector<std::string> names = SplitHost(hostPath);
  size_t best = 0;
  std::optional<int> bestDrive;
  for (int i = 0; i < 26; ++i) {
    if (!state.drives[i]) continue;
    std::vector<std::string> rootNames = SplitHost(state.drives[i]->root);
    if (rootNames.size() > names.size() || (bestDrive && rootNames.size() <= best)) continue;
    if (!std::equal(rootNames.begin(), rootNames.end(), names.begin())) continue;
    best = rootNames.size();
    bestDrive = i;
  }
  if (bestDrive) below.assign(names.begin() + best, names.end());
  return bestDrive;
}

}  // namespace dos
