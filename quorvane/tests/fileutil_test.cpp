#include <quorvane/fileutil.h>

#include <gtest/gtest.h>
#include <testing/process.h>
#include <testing/tempdir.h>
#include <testing/tempdrives.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Toast {
  std::string text;
  std::string cut;
  int carriageReturnAt;  // -1: no CR was cut
};

TEST(ToastCR_LF, EndsTheTextBeforeItsFirstLineEnd) {
  const Toast cases[] = {
      {"x\r\n", "x", 1},      {"\n\rrest", "", -1},  {"plain", "plain", -1},
      {"a\nb\rc", "a", -1},   {"a\rb\nc", "a", 1},   {"", "", -1},
  };
  for (const Toast& c : cases) {
    std::string text = c.text;
    char* result = ToastCR_LF(text.data());
    EXPECT_STREQ(text.c_str(), c.cut.c_str()) << c.text;
    if (c.carriageReturnAt < 0)
      EXPECT_EQ(result, nullptr) << c.text;
    else
      EXPECT_EQ(result, text.data() + c.carriageReturnAt) << c.text;
  }
}

class FileUtilTest : public testing::Test {
 protected:
  void Write(const std::string& below, const std::string& bytes) {
    fs::create_directories(fs::path(drives.Host('C', below)).parent_path());
    std::ofstream(drives.Host('C', below), std::ios::binary) << bytes;
  }

  std::string XattrHex(const std::string& below, const std::string& name) {
    return testing_support::XattrHex(drives.Host('C', below), "user." + name);
  }

  testing_support::TempDrives drives{"C", "2032-03-07 14:05:59.99"};
};

TEST_F(FileUtilTest, TextAttributesRoundTrip) {
  Write("doc.txt", "x");
  EXPECT_EQ(WriteEA("C:\\doc.txt", ".SUBJECT", "abc"), 1);
  EXPECT_EQ(XattrHex("doc.txt", ".SUBJECT"), "fdff0300616263");
  char value[252] = "stale";
  EXPECT_EQ(ReadEA("C:\\DOC.TXT", ".SUBJECT", value), 1);
  EXPECT_STREQ(value, "abc");

  EXPECT_EQ(WriteEA("C:\\doc.txt", ".SUBJECT", ""), 1);
  EXPECT_EQ(XattrHex("doc.txt", ".SUBJECT"), "missing");
  EXPECT_EQ(ReadEA("C:\\doc.txt", ".SUBJECT", value), 1);
  EXPECT_STREQ(value, "");

  EXPECT_EQ(WriteEA("C:\\nothere.txt", ".SUBJECT", "abc"), 0);
  EXPECT_EQ(ReadEA("C:\\nothere.txt", ".SUBJECT", value), 0);
}

TEST_F(FileUtilTest, ReadsATextAttributeWrittenByAnotherProgram) {
  Write("dir/file.dat", "");
  auto written = testing_support::RunProgram(
      "/usr/bin/python3",
      {"-c", "import os, sys; os.setxattr(sys.argv[1], 'user.COMMENTS', bytes.fromhex('fdff0500') + b'hello')",
       drives.Host('C', "dir/file.dat")});
  ASSERT_EQ(written.exitCode, 0) << written.output;
  char value[252];
  EXPECT_EQ(ReadEA("C:\\dir\\file.dat", "COMMENTS", value), 1);
  EXPECT_STREQ(value, "hello");
}

TEST_F(FileUtilTest, LongTextsAreCutToTheValueBuffer) {
  Write("long.txt", "");
  std::string text(251, 'a');
  ASSERT_EQ(WriteEA("C:\\long.txt", "T", text.c_str()), 1);
  char value[253];
  value[252] = '#';
  EXPECT_EQ(ReadEA("C:\\long.txt", "T", value), 1);
  EXPECT_EQ(std::string(value), text) << "251 characters are read whole";
  EXPECT_EQ(value[252], '#') << "nothing written past the 252 bytes";
  ASSERT_EQ(WriteEA("C:\\long.txt", "T", std::string(260, 'b').c_str()), 1);
  ReadEA("C:\\long.txt", "T", value);
  EXPECT_LE(std::string(value).size(), 251u);
  EXPECT_EQ(value[252], '#');
}

TEST_F(FileUtilTest, CheckSumCountsAndSumsTheBytes) {
  Write("abc.txt", "abc");
  Write("empty.txt", "");
  Write("high.bin", std::string(5000, '\xff'));
  struct Case {
    const char* file;
    int size;
    int sum;
  } cases[] = {{"C:\\abc.txt", 3, 294}, {"C:\\empty.txt", 0, 0}, {"C:\\high.bin", 5000, 5000 * 255}, {"C:\\none", 0, 0}};
  for (const Case& c : cases) {
    int size = -1, sum = -1;
    EXPECT_EQ(CheckSumFile(c.file, &size, &sum), 0) << c.file;
    EXPECT_EQ(size, c.size) << c.file;
    EXPECT_EQ(sum, c.sum) << c.file;
  }
}

TEST_F(FileUtilTest, RandomNameComesFromTheClock) {
  char name[16];
  GetRandomFile(name, ".TMP");
  EXPECT_EQ(std::string(name), "O37E5\xA2" "2R.TMP");
  GetRandomFile(name, "");
  EXPECT_EQ(std::string(name), "O37E5\xA2" "2R");
}

TEST_F(FileUtilTest, LongNameProbeLeavesNothingBehind) {
  EXPECT_EQ(isHPFS("C:"), 1);
  EXPECT_TRUE(fs::is_empty(drives.Root('C')));
  EXPECT_EQ(isHPFS("C:\\missing"), 0);
}

TEST_F(FileUtilTest, DeleteTreeDecidesByTheDotAndNeverFollowsLinks) {
  Write("top/a.txt", "1");
  Write("top/sub/b.dat", "2");
  Write("top/sub/deep/c.x", "3");
  Write("top/README", "stays: no dot");
  Write("top/dir.ext/inner.txt", "stays: the directory has a dot");
  Write("outside/keep.txt", "never reached through the link");
  fs::create_directory_symlink(drives.Host('C', "outside"), drives.Host('C', "top/link"));
  fs::create_symlink(drives.Host('C', "outside/keep.txt"), drives.Host('C', "top/l.nk"));

  EXPECT_EQ(DeleteTree("C:\\top\\"), 0);
  std::set<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(drives.Host('C', "top")))
    left.insert(fs::relative(entry.path(), drives.Host('C', "top")).string());
  EXPECT_EQ(left, (std::set<std::string>{"README", "dir.ext", "dir.ext/inner.txt"}));
  EXPECT_EQ(testing_support::FileBytes(drives.Host('C', "outside/keep.txt")), "never reached through the link");

  fs::create_directories(drives.Host('C', "empty"));
  EXPECT_EQ(DeleteTree("C:\\empty\\"), 0);
  EXPECT_TRUE(fs::exists(drives.Host('C', "empty")));
  EXPECT_NE(DeleteTree("C:\\missing\\"), 0);
}

TEST_F(FileUtilTest, DeleteTreeDeletesNothingOutsideItsTree) {
  Write("work/victim.txt", "kept");
  Write("work/tree/..\\victim.txt", "a backslash is only a character on the host");
  Write("work/tree/\xC0\xAE\xC0\xAE\xC1\x9Cvictim.txt", "overlong UTF-8 for ..\\");
  Write("work/tree/\xC0\xAE\xC0\xAE/x.txt", "overlong UTF-8 for ..");
  Write("work/tree/gone.txt", "");
  EXPECT_EQ(DeleteTree("C:\\work\\tree\\"), 0);
  EXPECT_EQ(testing_support::FileBytes(drives.Host('C', "work/victim.txt")), "kept");
  EXPECT_FALSE(fs::exists(drives.Host('C', "work/tree/gone.txt")));
}

}  // namespace
