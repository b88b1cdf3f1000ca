#pragma once
// The answer pure-authd expects from an authentication program on its
// standard output: "key:value" lines ending with "end".
#include <sys/types.h>

#include <string>

struct AuthReply {
  // The values of auth_ok: not found lets the server try its next method,
  // refused ends the login.
  enum Result { NotFound = 0, Refused = -1, Accepted = 1 };

  Result result = NotFound;
  uid_t uid = 0;
  gid_t gid = 0;
  // Host directory the session is locked into.
  std::string directory;
};

// The reply text. An accepted reply whose directory could end or add a line
// (CR, LF or NUL in it) or that is not absolute is turned into a refusal.
std::string FormatReply(const AuthReply& reply);
