#include "heloname.h"

#include <platform/sock.h>

#include <string>

namespace quorvane {
namespace {

std::string LookUpHeloName() {
  char name[256];
  if (sock::gethostname(name, sizeof name) != 0 || name[0] == '\0') return "localhost";
  sock::hostent* entry = sock::gethostbyname(name);
  return entry != nullptr && entry->h_name[0] != '\0' ? entry->h_name : name;
}

}  // namespace

const char* HeloName() {
  // Looked up once: a message each sends its own HELO.
  static const std::string name = LookUpHeloName();
  return name.c_str();
}

}  // namespace quorvane
