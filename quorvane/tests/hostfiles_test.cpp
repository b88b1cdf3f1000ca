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

TEST_F(HostFileTest, AFileThatCannotBeOpenedGivesNull) {
  EXPECT_EQ(quorvane::OpenTextFile("C:\\none"), nullptr);
}

}  // namespace
