// Unpacking an archive: what is refused before anything is unpacked, and
// the unpacking program's exit status.
#include "unpack.h"

#include <testing/process.h>
#include <testing/tempdrives.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class Unpacking : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Host("My Suite & Co"));
    std::ofstream(Host("My Suite & Co/unzip.exe")) << "MZ stands for the host's unzip";
  }
  std::string Host(const std::string& below) { return drives.Host('C', below); }
  // Members as "name=text"; a name ending in "@" is a symbolic link to the text.
  void MakeZip(const std::string& below, const std::vector<std::string>& members) {
    std::vector<std::string> args{"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for member in sys.argv[2:]:
        name, text = member.split('=', 1)
        if name.endswith('@'):
            info = zipfile.ZipInfo(name[:-1])
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            z.writestr(info, text)
        else:
            z.writestr(zipfile.ZipInfo(name), text * 50)
)", Host(below)};
    args.insert(args.end(), members.begin(), members.end());
    ASSERT_EQ(testing_support::RunProgram("/usr/bin/python3", args).exitCode, 0);
  }
  UnpackResult UnpackIn(const std::string& archive) {
    return Unpack("C:\\My Suite & Co\\unzip.exe", archive.c_str(), "C:\\My Suite & Co");
  }

  testing_support::TempDrives drives{"C"};
};

TEST_F(Unpacking, UnpacksIntoTheDirectoryReplacingFiles) {
  MakeZip("My Suite & Co/base $(x).zip", {"read.me=hello ", "doc/orbitane.inf=book "});
  std::ofstream(Host("My Suite & Co/read.me")) << "old";
  UnpackResult result = UnpackIn("base $(x).zip");
  EXPECT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(fs::file_size(Host("My Suite & Co/read.me")), 6u * 50);
  EXPECT_TRUE(fs::exists(Host("My Suite & Co/doc/orbitane.inf")));
}

TEST_F(Unpacking, RefusedArchivesUnpackNothing) {
  struct Case {
    std::vector<std::string> members;
    const char* why;
  } cases[] = {
      {{"first.txt=a ", "link@=/etc"}, "the archive holds a symbolic link: link"},
      {{"first.txt=a ", "../../outside.txt=b "}, "climbs out with \"..\": ../../outside.txt"},
      {{"first.txt=a ", "sub/..\\..\\outside.txt=b "}, "climbs out"},
      {{"first.txt=a ", "/tmp/absolute.txt=b "}, "an absolute member name: /tmp/absolute.txt"},
      {{"first.txt=a ", "C:\\absolute.txt=b "}, "an absolute member name"},
  };
  for (const Case& c : cases) {
    MakeZip("My Suite & Co/bad.zip", c.members);
    UnpackResult result = UnpackIn("bad.zip");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.code, -1) << "the program never ran";
    EXPECT_NE(result.reason.find(c.why), std::string::npos) << result.reason;
    EXPECT_FALSE(fs::exists(Host("My Suite & Co/first.txt"))) << c.why;
  }
}

TEST_F(Unpacking, FailuresOfTheProgramAreReported) {
  // A damaged member: its compressed bytes changed, so its check sum fails.
  MakeZip("My Suite & Co/crc.zip", {"big.txt=abcdefghij"});
  std::string bytes;
  {
    std::ifstream in(Host("My Suite & Co/crc.zip"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes[40] = static_cast<char>(bytes[40] ^ 0x55);
  std::ofstream(Host("My Suite & Co/crc.zip"), std::ios::binary) << bytes;
  UnpackResult crc = UnpackIn("crc.zip");
  EXPECT_FALSE(crc.ok);
  EXPECT_EQ(crc.code, 2);
  EXPECT_EQ(crc.reason, "the archive is damaged");

  std::ofstream(Host("My Suite & Co/junk.zip")) << "not an archive at all";
  UnpackResult junk = UnpackIn("junk.zip");
  EXPECT_FALSE(junk.ok);
  EXPECT_NE(junk.reason.find("cannot be read"), std::string::npos) << junk.reason;

  UnpackResult missing = UnpackIn("absent.zip");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.reason, "the archive is missing");

  MakeZip("My Suite & Co/good.zip", {"a.txt=a"});
  UnpackResult noProgram = Unpack("C:\\My Suite & Co\\none.exe", "good.zip", "C:\\My Suite & Co");
  EXPECT_FALSE(noProgram.ok);
  EXPECT_EQ(noProgram.code, -1);
  EXPECT_EQ(noProgram.reason, "the unpacking program could not be started");
}

}  // namespace
