/*
 * Reads and writes whole files byte for byte through host streams; a file that cannot be opened
 * reads as empty, so HostExists tells a missing file from an empty one.
 */
#pragma once
// Host-side file helpers for the tests, independent of the layer.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool HostExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}
