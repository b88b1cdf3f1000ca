#include "authenticate.h"

#include <sys/stat.h>

#include <string>

#include "directoryaccess.h"
#include "homecheck.h"
#include "hostfilename.h"
#include "passwordfile.h"
#include "record.h"

AuthReply Authenticate(const HPath& passwordFile, std::string_view account, const char* password,
                       const SystemAccount& session, std::string& reason) {
  AuthReply reply;
  // A name that cannot stand in a record (empty, or with "|", CR or LF) is
  // nobody's.
  if (account.empty() || !IsRecordField(account)) return reply;
  HString user(std::string(account).c_str());
  PasswordFile file(passwordFile);
  if (!file.UserExists(user)) return reply;

  reply.result = AuthReply::Refused;
  HPath home;
  int readMask = 0, writeMask = 0;
  if (!file.CheckUser(user, password, home, readMask, writeMask)) return reply;
  if (!IsFullPath(static_cast<char*>(home))) return reply;
  std::string host = HostFileName(home);
  struct stat info;
  if (host.empty() || stat(host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return reply;
  // Checked as the home is now, not as it was added: a home swapped for a
  // link since would move the session's jail.
  std::string moved = HomeLinkProblem(home);
  if (!moved.empty()) {
    reason = "the home directory " + std::string(static_cast<char*>(home)) + " of " + std::string(account) + " " +
                   moved + "; login refused";
    return reply;
  }
  if (!DirectoryAccess(home, user, readMask, writeMask).MayRead()) return reply;

  reply.result = AuthReply::Accepted;
  reply.uid = session.uid;
  reply.gid = session.gid;
  reply.directory = host;
  return reply;
}
