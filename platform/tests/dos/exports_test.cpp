#include <testing/elfexports.h>

#include <gtest/gtest.h>

// The library's interface is exactly these functions: each must be exported,
// and nothing else may leak.
TEST(PlatformDosExports, AreExactlyTheInterface) {
  const std::set<std::string> expected = {
      "DosBeep", "DosCloseEventSem", "DosCloseMutexSem", "DosCopy", "DosCreateDir",
      "DosCreateEventSem", "DosCreateMutexSem", "DosDelete", "DosDeleteDir", "DosFindClose",
      "DosFindFirst", "DosFindNext", "DosForceDelete", "DosGetDateTime", "DosMove",
      "DosOpenEventSem", "DosOpenMutexSem", "DosPostEventSem", "DosQueryCurrentDir",
      "DosQueryCurrentDisk", "DosQueryPathInfo", "DosQuerySysInfo", "DosReleaseMutexSem",
      "DosRequestMutexSem", "DosResetEventSem", "DosScanEnv", "DosSetCurrentDir",
      "DosSetDefaultDisk", "DosSetPathInfo", "DosSleep", "DosWaitEventSem", "PlatFopen",
      "PlatHostPath", "PlatReloadEnvironment", "PlatSpawnv", "PlatSystem", "getch", "putch"};
  EXPECT_EQ(testing_support::ExportedFunctions(PLATFORM_DOS_LIBRARY), expected);
}
