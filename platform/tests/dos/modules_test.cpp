// Libraries loaded at run time.
#include <platform/dos.h>
#include <testing/tempdrives.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory has to exist before the copy, which creates no parents. Its mixed-case name
    // lets a test tell the spelling on disk from the one it asked for.
    std::filesystem::create_directories(drives.Host('D', "Libs"));
    std::filesystem::copy_file(TESTMODULE, drives.Host('D', "Libs/TestMod.dll"));
    std::ofstream(drives.Host('C', "NOTALIB.DLL")) << "not a shared object";
  }
  testing_support::TempDrives drives;
};

TEST_F(Modules, ABareNameIsFoundAlongLibpathAndCalled) {
  // The root of C: comes first but holds no such module, so the search must go on to the second
  // directory. It must also supply the extension and ignore case to get from "testmod" to
  // TestMod.dll.
  drives.SetEnv("LIBPATH", "C:\\;D:\\LIBS");
  HMODULE hmod = NULLHANDLE, again = NULLHANDLE;
  char failed[32] = "";
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, "testmod", &hmod), NO_ERROR);
  PFN fn = nullptr;
  ASSERT_EQ(DosQueryProcAddr(hmod, 0, "Twice", &fn), NO_ERROR);
  // C converts a PFN to the function's type as it is; C++ wants the detour.
  EXPECT_EQ(reinterpret_cast<LONG(APIENTRY*)(LONG)>(reinterpret_cast<void*>(fn))(21), 42);
  char name[CCHMAXPATH];
  ASSERT_EQ(DosQueryModuleName(hmod, sizeof name, name), NO_ERROR);
  EXPECT_STREQ(name, "D:\\Libs\\TestMod.dll");
  // The full name has 19 characters and a terminating null, so 5 bytes cannot hold it.
  EXPECT_EQ(DosQueryModuleName(hmod, 5, name), ERROR_BAD_LENGTH);

  ASSERT_EQ(DosLoadModule(failed, sizeof failed, "D:\\libs\\testmod.dll", &again), NO_ERROR);
  EXPECT_EQ(again, hmod);  // the same library, counted twice
  // Two loads need two frees: after the first the handle still answers, after the second it is
  // invalid for lookups and for another free.
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "Twice", &fn), NO_ERROR);
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "Twice", &fn), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFreeModule(hmod), ERROR_INVALID_HANDLE);
}

TEST_F(Modules, FailuresNameTheLibrary) {
  HMODULE hmod = NULLHANDLE;
  PFN fn = nullptr;
  struct {
    PCSZ name;
    APIRET rc;
  } cases[] = {
      {"testmod", ERROR_MOD_NOT_FOUND},  // no LIBPATH, not in the current directory
      {"C:\\nodir\\testmod.dll", ERROR_MOD_NOT_FOUND},
      {"notalib", ERROR_BAD_EXE_FORMAT},
  };
  for (const auto& c : cases) {
    // A fresh buffer for each row keeps the name left by an earlier failure from passing for this
    // one's.
    char failed[32] = "";
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, c.name, &hmod), c.rc) << c.name;
    EXPECT_STREQ(failed, c.name);
  }
  EXPECT_EQ(DosLoadModule(nullptr, 0, "D:\\libs\\testmod.dll", nullptr), ERROR_INVALID_PARAMETER);
  // The null failure buffer of length 0 is accepted here, so the refusal above comes from the null
  // handle pointer.
  ASSERT_EQ(DosLoadModule(nullptr, 0, "D:\\libs\\testmod.dll", &hmod), NO_ERROR);
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "Thrice", &fn), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(DosQueryProcAddr(hmod, 1, nullptr, &fn), ERROR_PROC_NOT_FOUND);  // no ordinals
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "Twice", nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
}

}  // namespace
