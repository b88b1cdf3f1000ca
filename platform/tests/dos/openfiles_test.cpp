// DosOpen and the calls on its handles, pipes, and programs started with
// DosExecPgm and waited for with DosWaitChild.
#include "hostfiles.h"

#include <platform/dos.h>
#include <testing/tempdrives.h>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// One flag covers a missing file and the other an existing one, so an open with this pair succeeds
// in both cases.
constexpr ULONG kCreateOrOpen = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
constexpr ULONG kReadWrite = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE;

class OpenFiles : public ::testing::Test {
 protected:
  // Fills in the arguments these tests do not vary: a normal file attribute and no extended
  // attributes. The size reaches DosOpen as the initial file size and is 0 unless a test gives
  // one.
  APIRET Open(PCSZ name, HFILE& hf, ULONG& action, ULONG flags, ULONG mode, ULONG size = 0) {
    return DosOpen(name, &hf, &action, size, FILE_NORMAL, flags, mode, nullptr);
  }
  testing_support::TempDrives drives;
};

TEST_F(OpenFiles, ActionsFollowTheOpenFlags) {
  WriteHostFile(drives.Host('C', "old.txt"), "old contents");
  // The rows share files and depend on their order: old.txt has to keep its contents through the
  // refused create and the plain open, until the last row truncates it.
  struct {
    PCSZ name;
    ULONG flags;
    APIRET rc;
    ULONG action;
    const char* contents;  // afterwards, null when the file must not exist
  } cases[] = {
      {"C:\\new.txt", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, NO_ERROR, FILE_CREATED, ""},
      {"C:\\OLD.TXT", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, ERROR_OPEN_FAILED, 0, "old contents"},
      {"C:\\missing.txt", OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS, ERROR_OPEN_FAILED, 0, nullptr},
      {"C:\\nodir\\x.txt", OPEN_ACTION_CREATE_IF_NEW, ERROR_PATH_NOT_FOUND, 0, nullptr},
      {"C:\\old.txt", OPEN_ACTION_OPEN_IF_EXISTS, NO_ERROR, FILE_EXISTED, "old contents"},
      {"C:\\old.txt", OPEN_ACTION_REPLACE_IF_EXISTS, NO_ERROR, FILE_TRUNCATED, ""},
  };
  for (const auto& c : cases) {
    HFILE hf = 0;
    ULONG action = 0;
    EXPECT_EQ(Open(c.name, hf, action, c.flags, kReadWrite), c.rc) << c.name;
    // A refused open yields no handle to close, and its action is not compared; the 0 in those
    // rows is a filler.
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(action, c.action) << c.name;
      DosClose(hf);
    }
    // The host name is taken from the layer's own translation, so that C:\OLD.TXT leads to old.txt
    // on a case-sensitive host. The buffer is then cut at the terminating null, because the string
    // would otherwise compare with its full 256 characters.
    std::string host(256, '\0');
    PlatHostPath(c.name, host.data(), ULONG(host.size()));
    host.resize(host.find('\0'));
    // An empty string demands a file that exists and is empty, while null demands that there is no
    // file.
    if (c.contents)
      EXPECT_EQ(ReadHostFile(host), c.contents) << c.name;
    else
      EXPECT_FALSE(HostExists(host)) << c.name;
  }
}

TEST_F(OpenFiles, ReadWriteAndMoveThePointer) {
  HFILE hf = 0;
  ULONG action = 0, n = 0, at = 0;
  ASSERT_EQ(Open("C:\\data.bin", hf, action, kCreateOrOpen, kReadWrite, 4), NO_ERROR);
  EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_END, &at), NO_ERROR);
  EXPECT_EQ(at, 4u);  // the initial size, in zeros
  EXPECT_EQ(DosWrite(hf, "abcdef", 6, &n), NO_ERROR);
  EXPECT_EQ(n, 6u);
  // The write began at offset 4 and its six bytes moved the pointer to 10. Three back is 7, where
  // "def" starts, so the read returns those three bytes although the buffer has room for 16.
  EXPECT_EQ(DosSetFilePtr(hf, -3, FILE_CURRENT, &at), NO_ERROR);
  EXPECT_EQ(at, 7u);
  char buf[16] = {};
  EXPECT_EQ(DosRead(hf, buf, sizeof buf, &n), NO_ERROR);
  EXPECT_EQ(std::string(buf, n), "def");
  // Reading at the end is no error: the call succeeds and the count of 0 is the sign.
  EXPECT_EQ(DosRead(hf, buf, sizeof buf, &n), NO_ERROR);
  EXPECT_EQ(n, 0u);  // the end
  EXPECT_EQ(DosSetFilePtr(hf, -1, FILE_BEGIN, &at), ERROR_NEGATIVE_SEEK);
  // The methods are 0, 1 and 2 for the beginning, the current position and the end, so 3 is the
  // first unknown one.
  EXPECT_EQ(DosSetFilePtr(hf, 0, 3, &at), ERROR_INVALID_FUNCTION);
  LONGLONG far = 0;
  // This offset lies past 4 GB and does not fit the 32-bit position that DosSetFilePtr reports,
  // hence the call with 64-bit arguments. Seeking past the end does not by itself make the file
  // longer.
  EXPECT_EQ(DosSetFilePtrL(hf, 5LL << 32, FILE_BEGIN, &far), NO_ERROR);
  EXPECT_EQ(far, 5LL << 32);
  // This cuts the file from ten bytes to two. Both belong to the four zeros of the initial size,
  // which is why the host finds two null bytes and no letters.
  EXPECT_EQ(DosSetFileSize(hf, 2), NO_ERROR);
  EXPECT_EQ(DosResetBuffer(hf), NO_ERROR);
  EXPECT_EQ(DosClose(hf), NO_ERROR);
  EXPECT_EQ(ReadHostFile(drives.Host('C', "data.bin")), std::string(2, '\0'));
  EXPECT_EQ(DosClose(hf), ERROR_INVALID_HANDLE);
}

TEST_F(OpenFiles, AccessModesAreEnforced) {
  WriteHostFile(drives.Host('C', "r.txt"), "text");
  HFILE reader = 0, writer = 0;
  ULONG action = 0, n = 0;
  ASSERT_EQ(Open("C:\\r.txt", reader, action, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE),
            NO_ERROR);
  // The host file is writable, as the second open shows, so the refusal follows from the access
  // mode this handle was opened with.
  EXPECT_EQ(DosWrite(reader, "x", 1, &n), ERROR_ACCESS_DENIED);
  ASSERT_EQ(Open("C:\\r.txt", writer, action, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE),
            NO_ERROR);
  char c;
  EXPECT_EQ(DosRead(writer, &c, 1, &n), ERROR_ACCESS_DENIED);
  DosClose(reader);
  DosClose(writer);
  EXPECT_EQ(ReadHostFile(drives.Host('C', "r.txt")), "text");
}

TEST_F(OpenFiles, ShareModesRefuseWhatAnotherOpenerDenies) {
  WriteHostFile(drives.Host('C', "s.txt"), "shared");
  // The check works in both directions. In the second row the first opener's denial stops the new
  // writer; in the third the new opener asks to deny writing while the first already holds write
  // access. Two readers get along even when one of them denies writing.
  struct {
    ULONG first, second;
    APIRET rc;
  } cases[] = {
      {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, NO_ERROR},
      {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, ERROR_SHARING_VIOLATION},
      {OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, ERROR_SHARING_VIOLATION},
      {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREADWRITE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, ERROR_SHARING_VIOLATION},
      {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREAD, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, ERROR_SHARING_VIOLATION},
  };
  for (const auto& c : cases) {
    HFILE a = 0, b = 0;
    ULONG action = 0;
    ASSERT_EQ(Open("C:\\s.txt", a, action, OPEN_ACTION_OPEN_IF_EXISTS, c.first), NO_ERROR);
    EXPECT_EQ(Open("C:\\s.txt", b, action, OPEN_ACTION_OPEN_IF_EXISTS, c.second), c.rc) << c.first << " " << c.second;
    // The second handle exists only in rows that expect success. It must be closed too, or it
    // would still hold its share mode when the file is opened again below.
    if (c.rc == NO_ERROR) DosClose(b);
    DosClose(a);
    // Closed, the file is free again.
    ASSERT_EQ(Open("C:\\s.txt", b, action, OPEN_ACTION_OPEN_IF_EXISTS, c.second), NO_ERROR);
    DosClose(b);
  }
}

TEST_F(OpenFiles, BadRequestsChangeNothing) {
  HFILE hf = 0;
  ULONG action = 0, n = 0;
  // The calls are made while the table is initialised, in row order, and share hf, action and n.
  // Each row spoils one argument and keeps the others valid, so that its code can be traced to
  // that argument.
  struct {
    const char* what;
    APIRET rc;
    APIRET expected;
  } cases[] = {
      {"no name", DosOpen(nullptr, &hf, &action, 0, 0, kCreateOrOpen, kReadWrite, nullptr), ERROR_INVALID_PARAMETER},
      {"no handle", DosOpen("C:\\a", nullptr, &action, 0, 0, kCreateOrOpen, kReadWrite, nullptr), ERROR_INVALID_PARAMETER},
      {"no share mode", DosOpen("C:\\a", &hf, &action, 0, 0, kCreateOrOpen, OPEN_ACCESS_READWRITE, nullptr),
       ERROR_INVALID_PARAMETER},
      {"unknown access", DosOpen("C:\\a", &hf, &action, 0, 0, kCreateOrOpen, 3 | OPEN_SHARE_DENYNONE, nullptr),
       ERROR_INVALID_PARAMETER},
      {"unknown action", DosOpen("C:\\a", &hf, &action, 0, 0, 0x0003, kReadWrite, nullptr), ERROR_INVALID_PARAMETER},
      {"a directory", DosOpen("C:\\", &hf, &action, 0, 0, kCreateOrOpen, kReadWrite, nullptr), ERROR_ACCESS_DENIED},
      {"read from a bad handle", DosRead(9999, &n, 1, &n), ERROR_INVALID_HANDLE},
      {"write to a bad handle", DosWrite(9999, "x", 1, &n), ERROR_INVALID_HANDLE},
      {"read without a count", DosRead(0, &n, 1, nullptr), ERROR_INVALID_PARAMETER},
      {"write without data", DosWrite(1, nullptr, 1, &n), ERROR_INVALID_PARAMETER},
      {"seek a bad handle", DosSetFilePtr(9999, 0, FILE_BEGIN, &n), ERROR_INVALID_HANDLE},
      {"duplicate a bad handle", DosDupHandle(9999, &hf), ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;
  // The flags in most of these opens would create the file, so its absence shows that the
  // arguments were checked before anything was created.
  EXPECT_FALSE(HostExists(drives.Host('C', "a")));
}

TEST_F(OpenFiles, PipesCarryDataAndReportABrokenEnd) {
  // HF_NEWHANDLE as the initial value asks DosDupHandle to pick an unused handle; another value
  // would name the handle to be replaced.
  HFILE r = 0, w = 0, copy = HF_NEWHANDLE;
  ASSERT_EQ(DosCreatePipe(&r, &w, 4096), NO_ERROR);
  ASSERT_EQ(DosDupHandle(w, &copy), NO_ERROR);
  EXPECT_NE(copy, w);
  ULONG n = 0, at = 0;
  EXPECT_EQ(DosWrite(copy, "ping", 4, &n), NO_ERROR);
  char buf[8];
  EXPECT_EQ(DosRead(r, buf, sizeof buf, &n), NO_ERROR);
  EXPECT_EQ(std::string(buf, n), "ping");
  EXPECT_EQ(DosSetFilePtr(r, 0, FILE_BEGIN, &at), ERROR_SEEK_ON_DEVICE);
  // This closes the sole read end, so the next write has no reader left. It has to come back with
  // an error code, and the process must not be ended by the host's broken-pipe signal.
  DosClose(r);
  EXPECT_EQ(DosWrite(w, "lost", 4, &n), ERROR_BROKEN_PIPE);
  // The write end is open under two handles, and each needs its own close.
  DosClose(w);
  DosClose(copy);
}

TEST_F(OpenFiles, ExecPgmRunsAProgramWithItsArgumentsAndEnvironment) {
  // The argument dump writes its arguments to the file its environment
  // names and exits with their number.
  std::filesystem::copy_file(ARGDUMP, drives.Host('C', "argdump"));
  std::string dump = drives.Host('C', "args");
  // An environment block is a run of null-terminated strings closed by an empty one, hence the two
  // nulls. The string object keeps embedded nulls, so c_str() points at the whole block.
  std::string env = "ARGDUMP_FILE=" + dump + '\0' + '\0';
  // The start values differ from the expected ones, so a call that left the structure untouched
  // would be noticed.
  RESULTCODES res = {99, 99};
  char failed[64] = "";
  // The block holds the program name, a null, then the whole command line as one string; the
  // written null and the literal's own end it. The quotes keep "two words" together, which makes
  // two arguments and the exit code 2.
  const char args[] = "argdump\0one \"two words\"\0";
  ASSERT_EQ(DosExecPgm(failed, sizeof failed, EXEC_SYNC, args, env.c_str(), &res, "C:\\argdump"), NO_ERROR);
  EXPECT_EQ(res.codeTerminate, ULONG(TC_EXIT));
  EXPECT_EQ(res.codeResult, 2u);
  // The length is given because the text contains nulls: 3 + 1 + 9 + 1 = 14 bytes. Without it the
  // string would stop after "one".
  EXPECT_EQ(ReadHostFile(dump), std::string("one\0two words\0", 14));

  EXPECT_EQ(DosExecPgm(failed, sizeof failed, EXEC_SYNC, nullptr, nullptr, &res, "C:\\nothing.exe"),
            ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(failed, "C:\\nothing.exe");
  EXPECT_EQ(DosExecPgm(failed, sizeof failed, 7, nullptr, nullptr, &res, "C:\\argdump"), ERROR_INVALID_PARAMETER);
}

TEST_F(OpenFiles, WaitChildCollectsAnAsynchronousProgramsResult) {
  // The map ties sh.exe to the host's shell, while the calls below ask for plain "sh", so the name
  // has to be matched without its extension.
  drives.SetEnv("OS2_EXEMAP", "sh.exe=/bin/sh");
  RESULTCODES res = {};
  ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, "sh\0-c \"exit 5\"\0", nullptr, &res, "sh"), NO_ERROR);
  // After an asynchronous start codeTerminate carries the child's process ID. It has to be saved
  // now, because DosWaitChild overwrites the same structure with the way the child ended.
  PID child = res.codeTerminate, ended = 0;
  ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &ended, child), NO_ERROR);
  EXPECT_EQ(ended, child);
  EXPECT_EQ(res.codeTerminate, ULONG(TC_EXIT));
  EXPECT_EQ(res.codeResult, 5u);
  // A result can be collected once; afterwards the ID no longer names a child.
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &ended, child), ERROR_INVALID_PROCID);

  // The shell replaces $$ with its own process ID and so kills itself. The result code is then the
  // signal number, 9, and not an exit code.
  ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, "sh\0-c \"kill -9 $$\"\0", nullptr, &res, "sh"), NO_ERROR);
  // Process ID 0 accepts whichever child ends. This was the last one, so the final call reports
  // that there are no children.
  ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &ended, 0), NO_ERROR);
  EXPECT_EQ(res.codeTerminate, ULONG(TC_KILLPROCESS));
  EXPECT_EQ(res.codeResult, 9u);
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &res, &ended, 0), ERROR_WAIT_NO_CHILDREN);
}

}  // namespace

namespace {

TEST_F(OpenFiles, FileInfoOfAnOpenFileIsReadAndSet) {
  HFILE hf = 0;
  ULONG action = 0, n = 0;
  ASSERT_EQ(Open("C:\\info.txt", hf, action, kCreateOrOpen, kReadWrite), NO_ERROR);
  DosWrite(hf, "twelve bytes", 12, &n);
  FILESTATUS3 status{};
  ASSERT_EQ(DosQueryFileInfo(hf, FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.cbFile, 12u);
  EXPECT_EQ(status.attrFile & FILE_DIRECTORY, 0u);
  // The attribute is set through a handle that is open for writing; the check at the end looks for
  // the cleared owner write bit on the host file.
  status.attrFile |= FILE_READONLY;
  // The fields are day, month and year, with years counted from 1980, so 20 means 2000.
  status.fdateLastWrite = FDATE{24, 12, 20};  // 24 December 2000
  ASSERT_EQ(DosSetFileInfo(hf, FIL_STANDARD, &status, sizeof status), NO_ERROR);
  // This level fills the larger structure, which adds the size of the extended attributes. An
  // empty list still counts its own 4-byte length field.
  FILESTATUS4 withEas{};
  ASSERT_EQ(DosQueryFileInfo(hf, FIL_QUERYEASIZE, &withEas, sizeof withEas), NO_ERROR);
  EXPECT_NE(withEas.attrFile & FILE_READONLY, 0u);
  EXPECT_EQ(withEas.fdateLastWrite.year, 20u);
  EXPECT_EQ(withEas.fdateLastWrite.month, 12u);
  EXPECT_EQ(withEas.cbList, 4u);  // no attributes

  EXPECT_EQ(DosQueryFileInfo(hf, 9, &status, sizeof status), ERROR_INVALID_LEVEL);
  // One byte less than the structure is enough to be refused; a short buffer is not filled in
  // part.
  EXPECT_EQ(DosQueryFileInfo(hf, FIL_STANDARD, &status, sizeof status - 1), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryFileInfo(hf, FIL_STANDARD, nullptr, sizeof status), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSetFileInfo(9999, FIL_STANDARD, &status, sizeof status), ERROR_INVALID_HANDLE);
  DosClose(hf);
  struct stat st;
  ASSERT_EQ(stat(drives.Host('C', "info.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
}

TEST_F(OpenFiles, FileSystemInfoDescribesAMappedDrive) {
  FSALLOCATE allocation{};
  // Drives are numbered from 1 for A:, so 3 is C:, 4 is D: and 26 is Z:, while 0 stands for the
  // current drive.
  ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &allocation, sizeof allocation), NO_ERROR);
  EXPECT_EQ(allocation.cbSector, 512);
  EXPECT_GT(allocation.cUnit, 0u);
  EXPECT_LE(allocation.cUnitAvail, allocation.cUnit);
  FSALLOCATE current{};
  ASSERT_EQ(DosQueryFSInfo(0, FSIL_ALLOC, &current, sizeof current), NO_ERROR);  // C: is current
  EXPECT_EQ(current.cUnit, allocation.cUnit);
  FSINFO info{};
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
  EXPECT_EQ(info.vol.cch, 0);
  EXPECT_EQ(DosQueryFSInfo(26, FSIL_ALLOC, &allocation, sizeof allocation), ERROR_INVALID_DRIVE);  // Z: unmapped
  EXPECT_EQ(DosQueryFSInfo(3, 7, &allocation, sizeof allocation), ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &allocation, 17), ERROR_BUFFER_OVERFLOW);
}

TEST_F(OpenFiles, SearchPathFindsTheFirstDirectoryThatHoldsTheFile) {
  std::filesystem::create_directories(drives.Host('C', "Bin"));
  std::filesystem::create_directories(drives.Host('D', "tools"));
  WriteHostFile(drives.Host('C', "Bin/Tool.exe"), "");
  WriteHostFile(drives.Host('D', "tools/tool.exe"), "");
  WriteHostFile(drives.Host('C', "here.txt"), "");
  // Both directories hold the tool, and this variable lists D: first while the first table row
  // lists C: first. The directory in each result therefore shows that the order of the list
  // decides.
  drives.SetEnv("MYPATH", "D:\\tools;C:\\bin");
  // The first row also passes over a missing directory and an empty element, and returns the names
  // as spelled on disk. The two here.txt rows differ in the flag alone: the file lies in the
  // current directory, which is searched only when the flag asks for it.
  struct {
    ULONG flag;
    PCSZ path, name;
    APIRET rc;
    const char* found;
  } cases[] = {
      {SEARCH_PATH, "C:\\nothere;;C:\\BIN;D:\\tools", "TOOL.EXE", NO_ERROR, "C:\\Bin\\Tool.exe"},
      {SEARCH_ENVIRONMENT, "MYPATH", "tool.exe", NO_ERROR, "D:\\tools\\tool.exe"},
      {SEARCH_PATH, "C:\\bin", "here.txt", ERROR_FILE_NOT_FOUND, ""},
      {SEARCH_CUR_DIRECTORY, "C:\\bin", "here.txt", NO_ERROR, "C:\\here.txt"},
      {SEARCH_PATH, "C:\\", "Bin", ERROR_FILE_NOT_FOUND, ""},  // a directory is no file
      {SEARCH_ENVIRONMENT, "NO_SUCH_VARIABLE", "tool.exe", ERROR_ENVVAR_NOT_FOUND, ""},
      {0x80, "C:\\bin", "tool.exe", ERROR_INVALID_PARAMETER, ""},
  };
  for (const auto& c : cases) {
    // The buffer starts empty and the failing rows expect it empty, so a failed search must not
    // leave a partial name behind.
    char buf[CCHMAXPATH] = "";
    EXPECT_EQ(DosSearchPath(c.flag, c.path, c.name, reinterpret_cast<PBYTE>(buf), sizeof buf), c.rc) << c.name;
    EXPECT_STREQ(buf, c.found) << c.name;
  }
  // The result C:\Bin\Tool.exe needs 15 characters and a null, twice what this buffer has.
  char tiny[8];
  EXPECT_EQ(DosSearchPath(SEARCH_PATH, "C:\\bin", "tool.exe", reinterpret_cast<PBYTE>(tiny), sizeof tiny),
            ERROR_BUFFER_OVERFLOW);
}

}  // namespace
