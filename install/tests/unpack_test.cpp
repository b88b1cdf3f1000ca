// Unpacking an archive: what is refused before anything is written, what a
// damaged member leaves, and that nothing is written outside the directory.
#include "unpack.h"

#include <testing/process.h>
#include <testing/tempdir.h>
#include <testing/tempdrives.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Makes an archive of two stored members, first.txt and second.txt, then changes
// it as the second argument says (see the cases below).
constexpr const char* kMakeArchive = R"(
import io, struct, sys, zipfile
path, change = sys.argv[1], sys.argv[2]
def archive(members):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w') as z:
        for info, text in members:
            z.writestr(info, text)
    return bytearray(out.getvalue())
def unix(name, mode):
    info = zipfile.ZipInfo(name, (1996, 5, 1, 12, 0, 0))
    info.create_system = 3
    info.external_attr = mode << 16
    return info
members = [(unix('first.txt', 0o100644), 'first ' * 50), (unix('second.txt', 0o104755), 'second ' * 50)]
if change == 'directory':
    members.append((unix('doc/', 0o040500), ''))
extra = {
    'link': [(unix('link', 0o120777), '/etc')],
    'fifo': [(unix('fifo', 0o010644), '')],
    'climbs': [(unix('../../outside.txt', 0o100644), 'out')],
    'climbs-backslash': [(unix('sub/..\\..\\outside.txt', 0o100644), 'out')],
    'absolute': [(unix('/tmp/absolute.txt', 0o100644), 'out')],
    'drive': [(unix('C:\\absolute.txt', 0o100644), 'out')],
}
data = archive(members + extra.get(change, []))
end = data.rfind(b'PK\x05\x06')
cd = struct.unpack_from('<I', data, end + 16)[0]
second = data.find(b'PK\x03\x04', 1)
if change == 'second-end':
    # Another archive's central directory and end record after this one's.
    data += archive([(unix('tools', 0o120777), '/outside')])
elif change == 'after-end':
    data += b'appended'
elif change == 'after-directory':
    data[end:end] = b'inserted'
elif change == 'local-name':
    data[second + 30] ^= 0x20
elif change == 'local-size':
    struct.pack_into('<I', data, 18, struct.unpack_from('<I', data, 18)[0] + 1)
elif change == 'local-method':
    data[8] ^= 8
elif change == 'encrypted':
    data[6] |= 1
    data[cd + 8] |= 1
elif change == 'crc':
    data[second + 30 + len('second.txt') + 5] ^= 0x55
open(path, 'wb').write(data)
)";

// Gives the tests a drive C: kept in a host directory, so that Unpack gets drive paths while the
// tests look at the same files through host paths. The space, & and $(x) in the names show that
// such characters reach the files unchanged.
class Unpacking : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Host("My Suite & Co"));
    fs::create_directories(Host("medium"));
    fs::create_directories(Host("outside"));
  }
  std::string Host(const std::string& below) { return drives.Host('C', below); }
  // Writes the archive under one fixed name, replacing an earlier one. With -c, Python puts the
  // path in sys.argv[1] and the change in sys.argv[2]. The function returns void because ASSERT_EQ
  // needs that.
  void MakeArchive(const std::string& change) {
    testing_support::ProgramResult made =
        testing_support::RunProgram("/usr/bin/python3", {"-c", kMakeArchive, Host("medium/base $(x).zip"), change});
    ASSERT_EQ(made.exitCode, 0) << made.output;
  }
  UnpackResult UnpackInto(const char* below) {
    return Unpack("C:\\medium\\base $(x).zip", "C:\\My Suite & Co", below);
  }
  // Gives the paths relative to the directory, sorted because a directory is read in no fixed
  // order. Symbolic links to directories are listed but not entered.
  std::vector<std::string> Tree(const std::string& below) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Host(below)))
      names.push_back(fs::relative(entry.path(), Host(below)).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::TempDrives drives{"C"};
};

// Builds the text the Python script makes with its * operator: Repeated("first ", 50) is 300
// bytes, the trailing space included.
std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(Unpacking, WritesTheMembersWithTheirModesAndTimesReplacingFiles) {
  MakeArchive("none");
  fs::create_directories(Host("My Suite & Co/tools"));
  std::ofstream(Host("My Suite & Co/tools/first.txt")) << "old";
  UnpackResult result = UnpackInto("TOOLS");  // the layer's names match without regard to case
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(testing_support::FileBytes(Host("My Suite & Co/tools/first.txt")), Repeated("first ", 50));
  struct stat st;
  ASSERT_EQ(stat(Host("My Suite & Co/tools/second.txt").c_str(), &st), 0);
  // The member is stored with mode 0104755. Masked with 07777 that would read 04755; without the
  // set-user-id bit 04000 it is 0755.
  EXPECT_EQ(st.st_mode & 07777, 0755u) << "rwx kept, set-user-id dropped";
  struct tm local{};
  localtime_r(&st.st_mtime, &local);
  // tm_year counts from 1900, so 96 is the 1996 of the script. Zip times carry no zone, hence the
  // comparison in local time.
  EXPECT_EQ(local.tm_year, 96);
  EXPECT_EQ(local.tm_hour, 12);
  // The exact list also shows that TOOLS led to the existing tools and made no second directory
  // beside it.
  EXPECT_EQ(Tree("My Suite & Co"), (std::vector<std::string>{"tools", "tools/first.txt", "tools/second.txt"}))
      << "no temporary left";
}

TEST_F(Unpacking, DirectoriesOfTheArchiveKeepTheirTimesAndStayWritableForTheOwner) {
  MakeArchive("directory");
  UnpackResult result = UnpackInto("");
  ASSERT_TRUE(result.ok) << result.reason;
  struct stat st;
  ASSERT_EQ(stat(Host("My Suite & Co/doc").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The archive gives the directory mode 0500. The owner's write bit 0200 is added, which makes
  // 0700; without it an ordinary user could create nothing in the directory afterwards.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  struct tm local{};
  localtime_r(&st.st_mtime, &local);
  EXPECT_EQ(local.tm_year, 96);
}

// Each archive is refused whole before anything of it is written, even the
// members before the one at fault.
TEST_F(Unpacking, RefusedArchivesWriteNothing) {
  // The code is -1 for an archive refused for what it holds and 2 when a local header disagrees
  // with the central directory. The local cases change one field: the compressed size 300 becomes
  // 301, method 0 becomes 8, and the s of second.txt becomes S by flipping 0x20. For encrypted the
  // flag is set in both headers, so they agree and the archive is not taken for a damaged one.
  struct Case {
    const char* change;
    int code;
    const char* reason;
    const char* detail;
  } cases[] = {
      {"link", -1, "the archive holds a symbolic link: link", ""},
      {"fifo", -1, "the archive holds a special file: fifo", ""},
      {"climbs", -1, "the archive holds a member name that climbs out with \"..\": ../../outside.txt", ""},
      {"climbs-backslash", -1, "the archive holds a member name that climbs out with \"..\": sub/..\\..\\outside.txt", ""},
      {"absolute", -1, "the archive holds an absolute member name: /tmp/absolute.txt", ""},
      {"drive", -1, "the archive holds an absolute member name: C:\\absolute.txt", ""},
      {"second-end", -1, "the archive has more than one end-of-central-directory record", ""},
      {"after-end", -1, "the archive holds data after its end-of-central-directory record", ""},
      {"after-directory", -1, "the archive holds data after its central directory", ""},
      {"local-name", 2, "the archive is damaged", "the local header of second.txt disagrees with the central directory"},
      {"local-size", 2, "the archive is damaged", "the local header of first.txt disagrees with the central directory"},
      {"local-method", 2, "the archive is damaged", "the local header of first.txt disagrees with the central directory"},
      {"encrypted", -1, "the archive is encrypted", "first.txt"},
  };
  for (const Case& c : cases) {
    // Starts from an empty target, so that a file left by one case cannot be taken for the work of
    // the next.
    fs::remove_all(Host("My Suite & Co"));
    fs::create_directory(Host("My Suite & Co"));
    MakeArchive(c.change);
    UnpackResult result = UnpackInto("");
    EXPECT_FALSE(result.ok) << c.change;
    EXPECT_EQ(result.code, c.code) << c.change;
    EXPECT_EQ(result.reason, c.reason) << c.change;
    EXPECT_EQ(result.detail, c.detail) << c.change;
    // CheckArchive gets no target directory and must still come to the same reason as Unpack.
    EXPECT_EQ(CheckArchive("C:\\medium\\base $(x).zip").reason, c.reason) << c.change;
    EXPECT_EQ(Tree("My Suite & Co"), std::vector<std::string>{}) << c.change;
    EXPECT_EQ(Tree("outside"), std::vector<std::string>{}) << c.change;
  }
}

// A member whose check sum fails leaves no partial file, and the file it
// would have replaced stays as it was.
TEST_F(Unpacking, ADamagedMemberLeavesThePreviousFile) {
  // The change hits the sixth data byte of second.txt: d (0x64) XOR 0x55 gives the digit 1 (0x31).
  // Both headers still agree, so the fault comes to light when the data is read, after unpacking
  // has begun.
  MakeArchive("crc");
  std::ofstream(Host("My Suite & Co/second.txt")) << "previous";
  UnpackResult result = UnpackInto("");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.reason, "the archive is damaged");
  EXPECT_NE(result.detail.find("second.txt: CRC error"), std::string::npos) << result.detail;
  EXPECT_EQ(testing_support::FileBytes(Host("My Suite & Co/second.txt")), "previous");
  // first.txt comes before the damaged member and stays: a failure at this stage does not take
  // back what was already written, unlike the refusals above.
  EXPECT_EQ(Tree("My Suite & Co"), (std::vector<std::string>{"first.txt", "second.txt"})) << "no temporary left";
}

// A link planted where a directory goes is refused, not followed; one
// where a file goes is replaced by the file.
TEST_F(Unpacking, LinksInTheTargetTreeAreNotWrittenThrough) {
  MakeArchive("none");
  fs::create_symlink(Host("outside"), Host("My Suite & Co/tools"));
  UnpackResult result = UnpackInto("tools");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "a symbolic link stands where a directory goes: tools");
  EXPECT_EQ(Tree("outside"), std::vector<std::string>{});

  // Now a link stands where a file goes. If the write went through it, the text in the linked file
  // would turn into the member's.
  std::ofstream(Host("outside/first.txt")) << "outside";
  fs::remove(Host("My Suite & Co/tools"));
  fs::create_symlink(Host("outside/first.txt"), Host("My Suite & Co/first.txt"));
  result = UnpackInto("");
  EXPECT_TRUE(result.ok) << result.reason;
  EXPECT_FALSE(fs::is_symlink(Host("My Suite & Co/first.txt")));
  EXPECT_EQ(testing_support::FileBytes(Host("My Suite & Co/first.txt")), Repeated("first ", 50));
  EXPECT_EQ(testing_support::FileBytes(Host("outside/first.txt")), "outside");
}

TEST_F(Unpacking, ArchivesThatCannotBeReadAreNamedSo) {
  std::ofstream(Host("medium/base $(x).zip")) << "not an archive at all";
  UnpackResult junk = UnpackInto("");
  EXPECT_FALSE(junk.ok);
  EXPECT_EQ(junk.reason, "the archive cannot be read (Not a zip archive)");
  // The same call now finds no file, which must be told apart from a file that is no archive.
  fs::remove(Host("medium/base $(x).zip"));
  UnpackResult missing = UnpackInto("");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.code, -1);
  EXPECT_EQ(missing.reason, "the archive is missing");
}

}  // namespace
