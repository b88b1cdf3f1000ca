#include <quorvane/launchers.h>

#include <platform/crt.h>

namespace {

// The program in a session of its own, not waited for; the argument, when
// there is one, as its only parameter, never seen by a command processor.
int Launch(const char* program, const char* argument) {
  const char* withArgument[] = {program, argument, nullptr};
  const char* alone[] = {program, nullptr};
  return PlatSpawnv(program, argument && *argument ? withArgument : alone, FALSE) == 0 ? 0 : 1;
}

}  // namespace

int DoAppFTP(const char* argument) { return Launch("..\\ftp\\ftp.exe", argument); }
int DoAppGopher(const char* argument) { return Launch("..\\gopher\\gopher.exe", argument); }
int DoAppPing(const char* argument) { return Launch("..\\tools\\ping.exe", argument); }
int DoAppNews(const char* argument) { return Launch("..\\news\\news.exe", argument); }
int DoAppMail(const char* argument) { return Launch("..\\mail\\mail.exe", argument); }
int DoAppExplorer(const char* argument) { return Launch("explore.exe", argument); }
