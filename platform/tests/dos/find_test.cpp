// Directory searches.
#include "hostfiles.h"

#include <platform/dos.h>
#include <testing/tempdrives.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(drives.Host('C', "Dir/sub"));
    for (const char* name : {"Dir/readme", "Dir/a.txt", "Dir/B.TXT", "Dir/x.tar.gz"})
      WriteHostFile(drives.Host('C', name), "data");
  }

  // Every name a search delivers, one entry per call.
  static std::vector<std::string> Search(const char* spec, ULONG attr) {
    std::vector<std::string> names;
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF3 entry;
    ULONG count = 1;
    for (APIRET rc = DosFindFirst(spec, &hdir, attr, &entry, sizeof entry, &count, FIL_STANDARD);
         rc == NO_ERROR; rc = DosFindNext(hdir, &entry, sizeof entry, &count)) {
      EXPECT_EQ(count, 1u);
      names.emplace_back(entry.achName, entry.cchName);
    }
    if (hdir != HDIR_CREATE) {
      EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
    }
    return names;
  }

  testing_support::TempDrives drives;
};

using Names = std::vector<std::string>;

TEST_F(Find, PatternsAndAttributeMasks) {
  constexpr ULONG all = FILE_ARCHIVED | FILE_DIRECTORY | FILE_SYSTEM | FILE_HIDDEN | FILE_READONLY;
  struct Case {
    const char* spec;
    ULONG attr;
    Names names;
  } cases[] = {
      {"C:\\Dir\\*.*", all, {".", "..", "B.TXT", "a.txt", "readme", "sub", "x.tar.gz"}},
      {"C:\\Dir\\*.*", FILE_NORMAL, {"B.TXT", "a.txt", "readme", "x.tar.gz"}},
      {"c:/dir/*.txt", FILE_NORMAL, {"B.TXT", "a.txt"}},
      {"C:\\Dir\\?.TXT", FILE_NORMAL, {"B.TXT", "a.txt"}},
      {"C:\\Dir\\readme.*", FILE_NORMAL, {"readme"}},
      {"C:\\Dir\\*.gz", FILE_NORMAL, {"x.tar.gz"}},
      {"C:\\Dir\\*", FILE_DIRECTORY, {".", "..", "B.TXT", "a.txt", "readme", "sub", "x.tar.gz"}},
      {"C:\\Dir\\SUB", FILE_NORMAL, {}},
      {"C:\\Dir\\SUB", FILE_DIRECTORY, {"sub"}},
      {"C:\\DIR", 0x31, {"Dir"}},            // a directory itself
      {"C:\\DIR\\", 0x31, {"Dir"}},
      {"C:\\*.*", all, {"Dir"}},             // a root has no "." and ".."
      {"C:\\Dir\\sub\\*.*", all, {".", ".."}},
      {"C:\\Dir\\*.doc", all, {}},
  };
  for (const auto& test : cases) EXPECT_EQ(Search(test.spec, test.attr), test.names) << test.spec;
}

TEST_F(Find, Errors) {
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG count = 1;
  EXPECT_EQ(DosFindFirst("C:\\Dir\\*.doc", &hdir, 0, &entry, sizeof entry, &count, FIL_STANDARD),
            ERROR_NO_MORE_FILES);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(hdir, HDIR_CREATE);  // no search left open
  count = 1;
  EXPECT_EQ(DosFindFirst("C:\\None\\*.*", &hdir, 0, &entry, sizeof entry, &count, FIL_STANDARD),
            ERROR_PATH_NOT_FOUND);
  count = 1;
  EXPECT_EQ(DosFindFirst("C:\\Dir\\*.*", &hdir, 0, &entry, 30, &count, FIL_STANDARD),
            ERROR_BUFFER_OVERFLOW);
  count = 1;
  EXPECT_EQ(DosFindFirst("C:\\Dir\\*.*", &hdir, 0, &entry, sizeof entry, &count, FIL_QUERYEASFROMLIST),
            ERROR_INVALID_LEVEL);
  count = 0;
  EXPECT_EQ(DosFindFirst("C:\\Dir\\*.*", &hdir, 0, &entry, sizeof entry, &count, FIL_STANDARD),
            ERROR_INVALID_PARAMETER);
  count = 1;
  EXPECT_EQ(DosFindNext(12345, &entry, sizeof entry, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFindClose(12345), ERROR_INVALID_HANDLE);
}

TEST_F(Find, SeveralEntriesPerCallAreChained) {
  alignas(4) char buffer[4096];
  HDIR hdir = HDIR_CREATE;
  ULONG count = 3;
  ASSERT_EQ(DosFindFirst("C:\\Dir\\*.*", &hdir, FILE_NORMAL, buffer, sizeof buffer, &count, FIL_STANDARD),
            NO_ERROR);
  ASSERT_EQ(count, 3u);
  Names names;
  size_t offset = 0;
  for (ULONG i = 0; i < count; ++i) {
    auto* entry = reinterpret_cast<FILEFINDBUF3*>(buffer + offset);
    EXPECT_EQ(offset % 4, 0u);
    names.emplace_back(entry->achName, entry->cchName);
    EXPECT_EQ(entry->achName[entry->cchName], '\0');
    EXPECT_EQ(entry->oNextEntryOffset == 0, i + 1 == count);
    offset += entry->oNextEntryOffset;
  }
  EXPECT_EQ(names, (Names{"B.TXT", "a.txt", "readme"}));
  count = 3;
  ASSERT_EQ(DosFindNext(hdir, buffer, sizeof buffer, &count), NO_ERROR);
  EXPECT_EQ(count, 1u);  // x.tar.gz is all that is left
  EXPECT_EQ(DosFindNext(hdir, buffer, sizeof buffer, &count), ERROR_NO_MORE_FILES);
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
  count = 1;
  EXPECT_EQ(DosFindNext(hdir, buffer, sizeof buffer, &count), ERROR_INVALID_HANDLE);
}

TEST_F(Find, EntriesDescribeTheFiles) {
  FILEFINDBUF3 entry;
  HDIR hdir = HDIR_CREATE;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("C:\\Dir\\A.TXT", &hdir, 0, &entry, sizeof entry, &count, FIL_STANDARD), NO_ERROR);
  DosFindClose(hdir);
  EXPECT_EQ(std::string(entry.achName), "a.txt");
  EXPECT_EQ(entry.cbFile, 4u);
  EXPECT_EQ(entry.attrFile, FILE_ARCHIVED);
}

TEST_F(Find, NamesComeInTheCodePage) {
  WriteHostFile(drives.Host('C', "Dir/sub/Müller.txt"), "");
  WriteHostFile(drives.Host('C', "Dir/sub/__.txt"), "");
  // Names that would come back as another file, another place or as
  // something they are not are not listed: one the code page lacks (it
  // would read "__.txt", the file beside it), separators, invalid and
  // overlong UTF-8 ("C0 AE" is no ".", "C1 9C" no backslash).
  for (const char* name : {"日本.txt", "..\\victim.txt", "a:b.txt", "\xC0\xAE\xC0\xAE\xC1\x9Cvictim.txt", "bad\xFF.txt",
                           "\xED\xA0\x80.txt"})
    WriteHostFile(drives.Host('C', std::string("Dir/sub/") + name), "");
  EXPECT_EQ(Search("C:\\Dir\\sub\\*.txt", 0), (Names{"M\x81ller.txt", "__.txt"}));
}

TEST_F(Find, WalkingSurvivesDeletions) {
  // Tree deletion removes each entry right after finding it.
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG count = 1;
  int found = 0;
  for (APIRET rc = DosFindFirst("C:\\Dir\\*.*", &hdir, FILE_NORMAL, &entry, sizeof entry, &count, FIL_STANDARD);
       rc == NO_ERROR; rc = DosFindNext(hdir, &entry, sizeof entry, &count)) {
    ++found;
    EXPECT_EQ(DosForceDelete(("C:\\Dir\\" + std::string(entry.achName)).c_str()), NO_ERROR);
  }
  DosFindClose(hdir);
  EXPECT_EQ(found, 4);
  EXPECT_EQ(Search("C:\\Dir\\*.*", FILE_NORMAL), Names{});
}

}  // namespace
