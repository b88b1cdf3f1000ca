// Profiles: strings and data by application and key in a text file that is
// replaced whole on every change.
#include "dos/hostfiles.h"

#include <platform/pm.h>
#include <testing/fileattributes.h>
#include <testing/tempdrives.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

class Profiles : public ::testing::Test {
 protected:
  std::string Host(std::string_view below) const { return drives.Host('C', below); }

  // The string of a key through a fresh handle, so that it comes from the
  // file and not from memory.
  std::string Reread(PCSZ app, PCSZ key) {
    HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
    char buffer[256];
    ULONG n = PrfQueryProfileString(hini, app, key, "<none>", buffer, sizeof buffer);
    PrfCloseProfile(hini);
    return n ? std::string(buffer) : std::string("<nothing>");
  }

  testing_support::TempDrives drives;
};

TEST_F(Profiles, ApplicationsOfOneFileAreKeptApart) {
  HINI first = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  HINI second = PrfOpenProfile(NULLHANDLE, "c:\\TEST.INI");
  ASSERT_NE(first, NULLHANDLE);
  ASSERT_NE(second, NULLHANDLE);
  EXPECT_TRUE(PrfWriteProfileString(first, "News", "Server", "news.example.org"));
  EXPECT_TRUE(PrfWriteProfileString(second, "Mail", "Server", "mail.example.org"));

  char buffer[64];
  EXPECT_EQ(PrfQueryProfileString(first, "Mail", "Server", "", buffer, sizeof buffer), 17u);
  EXPECT_STREQ(buffer, "mail.example.org");
  EXPECT_EQ(PrfQueryProfileString(second, "News", "Server", "", buffer, sizeof buffer), 17u);
  EXPECT_STREQ(buffer, "news.example.org");
  EXPECT_TRUE(PrfCloseProfile(first));
  EXPECT_TRUE(PrfCloseProfile(second));
  EXPECT_FALSE(PrfCloseProfile(second));
  EXPECT_EQ(Reread("News", "Server"), "news.example.org");
  EXPECT_EQ(Reread("Mail", "Server"), "mail.example.org");
}

TEST_F(Profiles, MissingKeyGivesTheDefaultAndLengthsCountTheNul) {
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  ASSERT_NE(hini, NULLHANDLE);
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "0123456789"));
  char buffer[6];
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Other", "dflt", buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(PrfQueryProfileString(hini, "Nope", "Key", "", buffer, sizeof buffer), 1u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Other", nullptr, buffer, sizeof buffer), 0u);
  // Cut to the buffer, still NUL-terminated.
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Key", "", buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "01234");
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Key", "", buffer, 0), 0u);
  EXPECT_EQ(PrfQueryProfileString(NULLHANDLE, "App", "Key", "", buffer, sizeof buffer), 0u);
  EXPECT_FALSE(PrfWriteProfileString(NULLHANDLE, "App", "Key", "x"));
  PrfCloseProfile(hini);
}

TEST_F(Profiles, AnyBytesRoundTripThroughTheFile) {
  struct Case {
    const char* app;
    const char* key;
    const char* value;
  } cases[] = {
      {"App", "Key", "a=b=c"},
      {"App", "Lines", "first\nsecond\r\nthird\ttab"},
      {"App", "Accents", "\x82t\x82 \xE9\xFF\x01"},
      {"App", "Backslash", "C:\\Quorvane\\tools\\x41"},
      {"App", "Brackets", "[Section]"},
      {"App", "Comment", "; not a comment"},
      {"App", "Spaces", "  padded  "},
      {"App", "Empty", ""},
      {"[Odd] app=;", "key=with:all;[chars]", "v"},
      {"App\n2", "K\xE9y\\", "x"},
  };
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  ASSERT_NE(hini, NULLHANDLE);
  for (const Case& c : cases) ASSERT_TRUE(PrfWriteProfileString(hini, c.app, c.key, c.value)) << c.key;
  PrfCloseProfile(hini);
  for (const Case& c : cases) EXPECT_EQ(Reread(c.app, c.key), c.value) << c.key;
  // The file stays one line per key: nothing in a value broke a line.
  std::string text = ReadHostFile(Host("test.ini"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 10);
}

TEST_F(Profiles, NullValueDeletesKeyAndNullKeyDeletesApplication) {
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  ASSERT_TRUE(PrfWriteProfileString(hini, "A", "one", "1"));
  ASSERT_TRUE(PrfWriteProfileString(hini, "A", "two", "2"));
  ASSERT_TRUE(PrfWriteProfileString(hini, "B", "three", "3"));

  char list[64];
  EXPECT_EQ(PrfQueryProfileString(hini, nullptr, nullptr, "", list, sizeof list), 5u);
  EXPECT_EQ(std::string(list, 5), std::string("A\0B\0\0", 5));
  EXPECT_EQ(PrfQueryProfileString(hini, "A", nullptr, "", list, sizeof list), 9u);
  EXPECT_EQ(std::string(list, 9), std::string("one\0two\0\0", 9));

  EXPECT_TRUE(PrfWriteProfileString(hini, "A", "one", nullptr));
  EXPECT_EQ(Reread("A", "one"), "<none>");
  EXPECT_EQ(Reread("A", "two"), "2");
  EXPECT_TRUE(PrfWriteProfileString(hini, "A", nullptr, nullptr));
  EXPECT_EQ(Reread("A", "two"), "<none>");
  EXPECT_EQ(Reread("B", "three"), "3");
  EXPECT_TRUE(PrfWriteProfileString(hini, "A", nullptr, nullptr));  // already gone
  // The last key of an application takes the application with it.
  EXPECT_TRUE(PrfWriteProfileString(hini, "B", "three", nullptr));
  EXPECT_EQ(PrfQueryProfileString(hini, nullptr, nullptr, "", list, sizeof list), 1u);
  EXPECT_FALSE(PrfWriteProfileString(hini, nullptr, "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(hini, "", "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(hini, "A", "", "v"));
  PrfCloseProfile(hini);
}

TEST_F(Profiles, DataKeepsItsExactBytes) {
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  const char data[] = {'\x00', 'a', '\x00', '\xFF', '\n'};
  ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Blob", data, sizeof data));
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Text", "abc"));
  PrfCloseProfile(hini);

  hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(hini, "App", "Blob", &size));
  EXPECT_EQ(size, sizeof data);
  EXPECT_TRUE(PrfQueryProfileSize(hini, "App", "Text", &size));
  EXPECT_EQ(size, 4u);  // a string is stored with its NUL
  EXPECT_FALSE(PrfQueryProfileSize(hini, "App", "None", &size));

  char buffer[8];
  ULONG length = sizeof buffer;
  EXPECT_TRUE(PrfQueryProfileData(hini, "App", "Blob", buffer, &length));
  EXPECT_EQ(std::string(buffer, length), std::string(data, sizeof data));
  length = 2;
  EXPECT_FALSE(PrfQueryProfileData(hini, "App", "Text", buffer, &length));  // did not fit
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  length = sizeof buffer;
  EXPECT_TRUE(PrfQueryProfileData(hini, "App", "Text", buffer, &length));
  EXPECT_EQ(std::string(buffer, length), std::string("abc\0", 4));
  length = sizeof buffer;
  EXPECT_FALSE(PrfQueryProfileData(hini, "App", "None", buffer, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(PrfWriteProfileData(hini, "App", "Blob", nullptr, 0));
  EXPECT_FALSE(PrfQueryProfileSize(hini, "App", "Blob", &size));
  PrfCloseProfile(hini);
}

TEST_F(Profiles, HandWrittenFileIsRead) {
  WriteHostFile(Host("hand.ini"), "; settings\r\n[Install]\r\nTarget=C:\\\\Orbitane\r\n\r\n[Data]\nBits:=\\x00\\x01\n");
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\hand.ini");
  ASSERT_NE(hini, NULLHANDLE);
  char buffer[64];
  EXPECT_EQ(PrfQueryProfileString(hini, "Install", "Target", "", buffer, sizeof buffer), 12u);
  EXPECT_STREQ(buffer, "C:\\Orbitane");
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(hini, "Data", "Bits", &size));
  EXPECT_EQ(size, 2u);
  PrfCloseProfile(hini);
}

TEST_F(Profiles, WhatCannotBeAProfileIsRefusedAndLeftAlone) {
  EXPECT_NE(PrfOpenProfile(NULLHANDLE, "C:\\new.ini"), NULLHANDLE);
  EXPECT_TRUE(std::filesystem::exists(Host("new.ini")));
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, "C:\\missing\\dir\\x.ini"), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, ""), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, nullptr), NULLHANDLE);
  std::filesystem::create_directory(Host("dir.ini"));
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, "C:\\dir.ini"), NULLHANDLE);
  // Nobody writes into the FIFO: opening it must not wait for a writer.
  ASSERT_EQ(mkfifo(Host("fifo.ini").c_str(), 0600), 0);
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, "C:\\fifo.ini"), NULLHANDLE);
  for (const char* text : {"key=before any section\n", "[App]\nno equals sign\n", "[App]\nk=bad \\q escape\n",
                           "[App]\nk=\\x4\n", "[unclosed\n"}) {
    WriteHostFile(Host("bad.ini"), text);
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, "C:\\bad.ini"), NULLHANDLE) << text;
    EXPECT_EQ(ReadHostFile(Host("bad.ini")), text);
  }
}

// A child writing a large value is killed half-way through the new file
// (the file size limit's signal ends it as it writes past the limit): the
// profile keeps its old value, and the next write goes through.
TEST_F(Profiles, AWriteKeepsTheFilesAttributes) {
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "old"));
  ASSERT_TRUE(testing_support::SetAttribute(Host("test.ini"), "user..LONGNAME", "Settings"));
  ASSERT_TRUE(testing_support::GrantUser(Host("test.ini"), 65534));
  auto before = testing_support::CarriedAttributes(Host("test.ini"));
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "new"));
  PrfCloseProfile(hini);
  EXPECT_EQ(testing_support::CarriedAttributes(Host("test.ini")), before);
  EXPECT_EQ(Reread("App", "Key"), "new");
}

TEST_F(Profiles, WriteKilledHalfWayLeavesTheOldProfile) {
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "old"));
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Other", "kept"));
  const std::string big(1 << 20, 'n');
  constexpr rlim_t kLimit = 64 << 10;
  const std::string temporary = Host(".test.ini.new");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit noCore = {0, 0}, limit = {kLimit, kLimit};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &limit);
    PrfWriteProfileString(hini, "App", "Key", big.c_str());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the child was not killed as it wrote";
  struct stat st;
  ASSERT_EQ(stat(temporary.c_str(), &st), 0) << "the child never began the new file";
  EXPECT_GT(st.st_size, 0);
  EXPECT_LE(static_cast<rlim_t>(st.st_size), kLimit);
  EXPECT_EQ(Reread("App", "Key"), "old");
  EXPECT_EQ(Reread("App", "Other"), "kept");
  EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Key", "new"));
  EXPECT_EQ(Reread("App", "Key"), "new");
  EXPECT_FALSE(std::filesystem::exists(temporary));
  PrfCloseProfile(hini);
}

// A write that fails half-way (the file size limit here) says so and
// changes nothing.
TEST_F(Profiles, FailedWriteIsReportedAndChangesNothing) {
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "old"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string big(100000, 'n');
    bool refused = !PrfWriteProfileString(hini, "App", "Key", big.c_str());
    char buffer[8];
    PrfQueryProfileString(hini, "App", "Key", "", buffer, sizeof buffer);
    _exit(refused && std::strcmp(buffer, "old") == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Reread("App", "Key"), "old");
  EXPECT_FALSE(std::filesystem::exists(Host(".test.ini.new")));
  PrfCloseProfile(hini);
}

// Another process's write shows through a handle opened before it.
TEST_F(Profiles, HandlesSeeWritesOfOtherProcesses) {
  HINI hini = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Mine", "1"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HINI other = PrfOpenProfile(NULLHANDLE, "C:\\test.ini");
    _exit(PrfWriteProfileString(other, "App", "Theirs", "2") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  char buffer[8];
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Theirs", "", buffer, sizeof buffer), 2u);
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Mine", "3"));
  EXPECT_EQ(Reread("App", "Theirs"), "2");
  EXPECT_EQ(Reread("App", "Mine"), "3");
  PrfCloseProfile(hini);
}

}  // namespace
