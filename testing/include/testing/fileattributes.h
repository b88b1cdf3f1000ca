#pragma once
// The extended attributes of test files, and an access control list to give
// them, for tests that a file keeps what it carries when it is rewritten.
#include <sys/types.h>

#include <map>
#include <string>

namespace testing_support {

// Every "user." attribute of the file and its access control list (under
// "system.posix_acl_access"), name to value; empty when it has none.
std::map<std::string, std::string> CarriedAttributes(const std::string& path);

// Gives the file an access control list that lets one more user read and
// write it, beside its mode's owner, group and others. False when the file
// system refuses.
bool GrantUser(const std::string& path, uid_t user);

// Sets one attribute; false when the file system refuses.
bool SetAttribute(const std::string& path, const std::string& name, const std::string& value);

}  // namespace testing_support
