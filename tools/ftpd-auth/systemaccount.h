#pragma once
// The system account whose uid and gid every FTP session runs with.
#include <sys/types.h>

#include <optional>
#include <string>

struct SystemAccount {
  uid_t uid;
  gid_t gid;
};

// Looks the account up by name in the system's user database. Nothing, with
// a message in error, when it is unknown or is root's (uid or gid 0), which
// the server must never hand to a session.
std::optional<SystemAccount> LookUpSystemAccount(const char* name, std::string& error);
