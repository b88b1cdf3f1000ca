#include "authreply.h"

#include <string_view>

namespace {

bool IsSafeDirectory(std::string_view directory) {
  return !directory.empty() && directory.front() == '/' &&
         directory.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// "/./" marks where the server's chroot ends; the session starts in it.
std::string ChrootDirectory(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory != "/") directory += '/';
  return directory + "./";
}

}  // namespace

std::string FormatReply(const AuthReply& reply) {
  AuthReply::Result result = reply.result;
  if (result == AuthReply::Accepted && (reply.uid == 0 || reply.gid == 0 || !IsSafeDirectory(reply.directory)))
    result = AuthReply::Refused;
  std::string text = "auth_ok:" + std::to_string(int(result)) + "\n";
  if (result == AuthReply::Accepted) {
    text += "uid:" + std::to_string(reply.uid) + "\n";
    text += "gid:" + std::to_string(reply.gid) + "\n";
    text += "dir:" + ChrootDirectory(reply.directory) + "\n";
  }
  return text + "end\n";
}
