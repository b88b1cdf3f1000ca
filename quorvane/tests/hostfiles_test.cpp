#include "hostfiles.h"

#include <gtest/gtest.h>
#include <testing/tempdir.h>
#include <testing/tempdrives.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class HostFileTest : public testing::Test {
 protected:
  testing_support::TempDrives drives{"C"};
  std::filesystem::path directory = drives.Root('C');
  std::string path = drives.Host('C', "text.txt");  // on the host
  const char* const os2Path = "C:\\TEXT.TXT";      // the same file, as programs name it
};

TEST_F(HostFileTest, TextModeReadsCrLfAsLineFeedAcrossReadBoundaries) {
  // A CR LF pair split between two host reads, a lone CR and a CR at the end.
  std::string raw = std::string(4095, 'r') + "\r\nnext\r\nlone\rcr\r\n\r";
  std::ofstream(path, std::ios::binary) << raw;

  std::FILE* in = quorvane::OpenTextFile(os2Path);
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(std::fseek(in, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(in), static_cast<long>(raw.size())) << "positions count file bytes";
  ASSERT_EQ(std::fseek(in, 0, SEEK_SET), 0);
  std::string text(raw.size(), '\0');
  text.resize(std::fread(text.data(), 1, text.size(), in));
  std::fclose(in);
  EXPECT_EQ(text, std::string(4095, 'r') + "\nnext\nlone\rcr\n\r");
}

TEST_F(HostFileTest, ReplacementTakesThePlaceOnlyWhenCommitted) {
  std::ofstream(path) << "stored before";
  {
    quorvane::ReplacementFile unfinished(os2Path);
    ASSERT_NE(unfinished.file(), nullptr);
    std::fputs("half of the new\r\n", unfinished.file());
    std::fflush(unfinished.file());
    EXPECT_EQ(testing_support::FileBytes(path), "stored before");
  }
  EXPECT_EQ(testing_support::FileBytes(path), "stored before");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1)
      << "nothing left behind";

  quorvane::ReplacementFile finished(os2Path);
  ASSERT_NE(finished.file(), nullptr);
  std::fputs("new\r\nlines\n", finished.file());
  EXPECT_TRUE(finished.Commit());
  EXPECT_EQ(testing_support::FileBytes(path), "new\r\nlines\n") << "written as given";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);

  quorvane::ReplacementFile nowhere("C:\\no\\file");
  EXPECT_EQ(nowhere.file(), nullptr);
  EXPECT_FALSE(nowhere.Commit());
  EXPECT_EQ(quorvane::OpenTextFile("C:\\none"), nullptr);
}

}  // namespace
