// ftpd-auth: run by pure-authd for every login, with the client's account and
// password in AUTHD_ACCOUNT and AUTHD_PASSWORD. The password file is the one
// in the directory ORFTPD names; sessions run as the system account that
// FTPD_AUTH_ACCOUNT names. Writes pure-authd's reply to standard output.
#include <platform/dos.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "authenticate.h"
#include "hostfilename.h"

namespace {

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Answer(const AuthReply& reply) {
  std::string text = FormatReply(reply);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main() {
  std::string error;
  std::optional<SystemAccount> session = LookUpSystemAccount(Environment("FTPD_AUTH_ACCOUNT"), error);
  PCSZ orftpd = nullptr;
  if (session && (DosScanEnv("ORFTPD", &orftpd) != NO_ERROR || !IsFullPath(orftpd)))
    error = "ORFTPD must name the password file's directory with its drive, as in C:\\ftpd";
  if (!error.empty()) {
    std::fprintf(stderr, "ftpd-auth: %s\n", error.c_str());
    AuthReply refused;
    refused.result = AuthReply::Refused;
    Answer(refused);
    return 1;
  }

  HPath passwordFile(orftpd);
  passwordFile.AddComp("Ftpd.pas");
  std::string reason;
  AuthReply reply =
      Authenticate(passwordFile, Environment("AUTHD_ACCOUNT"), Environment("AUTHD_PASSWORD"), *session, reason);
  if (!reason.empty()) std::fprintf(stderr, "ftpd-auth: %s\n", reason.c_str());
  return Answer(reply) ? 0 : 1;
}
