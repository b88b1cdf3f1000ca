#pragma once
// One login decided against what Gatelist writes: the password file, the
// user's drive masks and the home directory's read list.
#include <ravelkit/hpath.h>

#include <string>
#include <string_view>

#include "authreply.h"
#include "systemaccount.h"

// Not found when no record has the account's name; refused for a wrong
// password, a home directory that is not a full path to an existing
// directory, one that is not where its path says (a link, or below a link,
// with the reason in reason for the server's log), or one the user may not read; otherwise accepted with the home
// directory's host path and the session account. Only the password file and
// the home directory are ever read, whatever the client sent.
AuthReply Authenticate(const HPath& passwordFile, std::string_view account, const char* password,
                       const SystemAccount& session, std::string& reason);
