#include "drivemap.h"

#include <iostream>

int ParseDriveMap(char* map, int kind, int quiet) {
  if (!quiet)
    std::cout << (kind == 1 ? "Adding read privilege to these drives: " : "Adding write privilege to these drives: ");
  int mask = 0;
  for (char* c = map; *c; ++c) {
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    if (*c < 'a' || *c > 'z') continue;
    mask |= 1 << (*c - 'a');
    if (!quiet) std::cout << static_cast<char>(*c - 'a' + 'A') << ' ';
  }
  if (!quiet) std::cout << '\n';
  return mask;
}
