#pragma once
// The command line of orbitane-install-unattended.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct UnattendedOptions {
  std::string source;                    // disk 1 of the medium, a host directory
  std::optional<std::string> target;     // typed into the target field; the installer's default without it
  std::vector<std::string> select;       // applications to install, as the catalogue names them
  bool all = false;                      // every application of the catalogue
  bool changeConfigSys = false;          // the answer to the CONFIG.SYS question
  std::map<std::string, std::string> disks;  // disk label -> host directory, disk 1 being the source
  std::optional<std::string> log;        // where the installer's log is put
  bool help = false;
};

extern const char* const kUsage;

// The options, or nothing and why in error.
std::optional<UnattendedOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
