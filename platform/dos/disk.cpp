// Current drive and directory, boot drive, host paths.
#include "layer.h"
#include "pathmap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace dos;

extern "C" {

APIRET DosQueryCurrentDisk(ULONG* drive, ULONG* logicalMap) {
  if (!drive || !logicalMap) return ERROR_INVALID_PARAMETER;
  LayerState& layer = Layer();
  std::lock_guard lock(layer.mutex);
  *drive = layer.currentDrive;
  *logicalMap = 0;
  for (int i = 0; i < 26; ++i)
    if (layer.drives[i]) *logicalMap |= 1ul << i;
  return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG drive, char* buf, ULONG* cbBuf) {
  if (!cbBuf) return ERROR_INVALID_PARAMETER;
  if (drive > 26) return ERROR_INVALID_DRIVE;
  LayerState& layer = Layer();
  std::string text;
  {
    std::lock_guard lock(layer.mutex);
    ULONG index = (drive == 0 ? layer.currentDrive : drive) - 1;
    if (!layer.drives[index]) return ERROR_INVALID_DRIVE;
    for (const auto& name : layer.drives[index]->current) {
      if (!text.empty()) text += '\\';
      text += name;
    }
  }
  text = layer.codePage.FromHost(text);
  if (!buf || *cbBuf < text.size() + 1) {
    *cbBuf = static_cast<ULONG>(text.size() + 1);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG drive) {
  LayerState& layer = Layer();
  std::lock_guard lock(layer.mutex);
  if (drive < 1 || drive > 26 || !layer.drives[drive - 1]) return ERROR_INVALID_DRIVE;
  const Drive& d = *layer.drives[drive - 1];
  if (chdir(JoinHost(d.root, d.current).c_str()) != 0) return FromErrno(errno);
  layer.currentDrive = drive;
  return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ path) {
  if (!path) return ERROR_INVALID_PARAMETER;
  TranslatedPath target;
  if (APIRET rc = TranslatePath(path, target)) return rc;
  std::string host = target.Host();
  struct stat st;
  if (!target.exists || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  LayerState& layer = Layer();
  std::lock_guard lock(layer.mutex);
  auto& drive = layer.drives[target.drive - 1];
  if (!drive) return ERROR_INVALID_DRIVE;  // unmapped meanwhile
  if (target.drive == layer.currentDrive && chdir(host.c_str()) != 0) return FromErrno(errno);
  drive->current = target.names;
  return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buf, ULONG cb) {
  if (!buf || first != QSV_BOOT_DRIVE || last != QSV_BOOT_DRIVE) return ERROR_INVALID_PARAMETER;
  if (cb < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  LayerState& layer = Layer();
  std::lock_guard lock(layer.mutex);
  *static_cast<ULONG*>(buf) = layer.bootDrive;
  return NO_ERROR;
}

APIRET PlatHostPath(PCSZ os2Path, char* hostPath, ULONG cbHostPath) {
  if (!os2Path || !hostPath) return ERROR_INVALID_PARAMETER;
  TranslatedPath target;
  if (APIRET rc = TranslatePath(os2Path, target)) return rc;
  std::string host = target.Host();
  if (cbHostPath < host.size() + 1) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(hostPath, host.c_str(), host.size() + 1);
  return NO_ERROR;
}

APIRET PlatOs2Path(PCSZ hostPath, char* os2Path, ULONG cbOs2Path) {
  if (!hostPath || !os2Path || hostPath[0] != '/') return ERROR_INVALID_PARAMETER;
  std::error_code ec;
  std::string host = std::filesystem::weakly_canonical(hostPath, ec).string();
  if (ec) return ERROR_PATH_NOT_FOUND;
  LayerState& layer = Layer();
  std::string os2;
  {
    std::lock_guard lock(layer.mutex);
    std::vector<std::string> below;
    std::optional<int> drive = DriveHolding(host, below);
    if (!drive) return ERROR_PATH_NOT_FOUND;
    os2 = std::string(1, static_cast<char>('A' + *drive)) + ":";
    for (const auto& name : below) os2 += "\\" + layer.codePage.FromHost(name);
    if (below.empty()) os2 += "\\";
  }
  // A name the code page cannot spell, or one that another name of the
  // directory shadows without regard to case, leads elsewhere.
  TranslatedPath back;
  if (TranslatePath(os2, back) != NO_ERROR || back.Host() != host) return ERROR_PATH_NOT_FOUND;
  if (cbOs2Path < os2.size() + 1) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(os2Path, os2.c_str(), os2.size() + 1);
  return NO_ERROR;
}

APIRET PlatHostText(PCSZ text, char* hostText, ULONG cbHostText) {
  if (!text || !hostText) return ERROR_INVALID_PARAMETER;
  std::string host = Layer().codePage.ToHost(text);
  if (cbHostText < host.size() + 1) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(hostText, host.c_str(), host.size() + 1);
  return NO_ERROR;
}

APIRET PlatReloadEnvironment(void) {
  ReloadLayer();
  return NO_ERROR;
}

}  // extern "C"
