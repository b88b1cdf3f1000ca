#include <testing/elfexports.h>

#include <gtest/gtest.h>

// The library's interface is exactly these functions: each must be exported,
// and nothing else may leak.
TEST(PlatformDosExports, AreExactlyTheInterface) {
  const std::set<std::string> expected = {
      "DosAllocMem", "DosAsyncTimer", "DosError", "DosFreeMem", "DosFreeModule", "DosLoadModule",
      "DosQueryModuleName", "DosQueryProcAddr", "DosBeep", "DosCloseMuxWaitSem", "DosCreateMuxWaitSem", "DosOpenMuxWaitSem",
      "DosStartTimer", "DosStopTimer", "DosWaitMuxWaitSem", "DosClose", "DosCloseQueue", "DosCreateQueue", "DosOpenQueue", "DosPurgeQueue", "DosQueryQueue",
      "DosReadQueue", "DosWriteQueue", "DosCreatePipe", "DosCreateThread", "DosDupHandle", "DosEnterCritSec",
      "DosExecPgm", "DosExit", "DosExitCritSec", "DosGetInfoBlocks", "DosKillThread", "DosOpen",
      "DosQueryEventSem", "DosQueryFileInfo", "DosQueryFSInfo", "DosSearchPath", "DosSetFileInfo",
      "DosRead", "DosResetBuffer", "DosSetFilePtr", "DosSetFilePtrL", "DosSetFileSize",
      "DosSetPriority", "DosWaitChild", "DosWaitThread", "DosWrite", "DosCloseEventSem", "DosCloseMutexSem", "DosCopy", "DosCreateDir",
      "DosCreateEventSem", "DosCreateMutexSem", "DosDelete", "DosDeleteDir", "DosFindClose",
      "DosFindFirst", "DosFindNext", "DosForceDelete", "DosGetDateTime", "DosMove",
      "DosOpenEventSem", "DosOpenMutexSem", "DosPostEventSem", "DosQueryCurrentDir",
      "DosQueryCurrentDisk", "DosQueryPathInfo", "DosQuerySysInfo", "DosReleaseMutexSem",
      "DosRequestMutexSem", "DosResetEventSem", "DosScanEnv", "DosSetCurrentDir",
      "DosSetDefaultDisk", "DosSetPathInfo", "DosSleep", "DosWaitEventSem", "PlatFopen",
      "PlatHostPath", "PlatHostProgram", "PlatHostText", "PlatKeysBegin", "PlatKeysEnd", "PlatKeysOnResume",
      "PlatOs2Path", "PlatReloadEnvironment",
      "PlatSpawnv", "PlatSystem", "_beginthread", "_endthread", "getch", "putch",
      "platform::FileReplacement::~FileReplacement()", "platform::FileReplacement::Stream()",
      "platform::FileReplacement::Commit()", "platform::FeaReplyBuffer(unsigned long)",
      "platform::UnpackFeaList(void const*, unsigned long, unsigned int*)",
      "platform::UnpackGeaList(void const*, unsigned long, unsigned int*)"};
  // Instances of the standard library's templates are exported too (its
  // namespace has default visibility), most of all in unoptimised builds;
  // they are not part of the interface.
  std::set<std::string> exported;
  for (const auto& name : testing_support::ExportedFunctions(PLATFORM_DOS_LIBRARY))
    if (name.find("std::") == std::string::npos && name.find("__gnu_cxx::") == std::string::npos)
      exported.insert(name);
  EXPECT_EQ(exported, expected);
}
