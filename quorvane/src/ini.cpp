#include <quorvane/ini.h>

#include <platform/pm.h>

#include <cstdio>

C_INI::C_INI(unsigned long hab, const char* profileFile, const char* application) : anchorBlock(hab), profile(0) {
  std::snprintf(profileName, sizeof profileName, "%s", profileFile);
  std::snprintf(applicationName, sizeof applicationName, "%s", application);
}

unsigned long C_INI::Open() { return profile = PrfOpenProfile(anchorBlock, profileName); }

unsigned long C_INI::Close() { return PrfCloseProfile(profile); }

unsigned long C_INI::Read(const char* key, char* buffer, const char* defaultValue, int size) {
  return PrfQueryProfileString(profile, applicationName, key, defaultValue, buffer,
                               size > 0 ? static_cast<ULONG>(size) : 0);
}

unsigned long C_INI::Write(const char* key, const char* value) {
  return PrfWriteProfileString(profile, applicationName, key, value);
}
