// Replacing a file in one step: what a reader sees, what is kept, what is
// left behind.
#include "hostfiles.h"

#include <platform/filereplacement.h>
#include <testing/fileattributes.h>
#include <testing/ordinaryuser.h>
#include <testing/tempdir.h>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

namespace {

using platform::FileReplacement;
using platform::ReplaceFile;
using platform::ReplaceOptions;
using platform::ResolveLinks;

class Replacement : public ::testing::Test {
 protected:
  std::string At(const std::string& name) const { return directory.path() / name; }

  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(directory.path())) names.insert(e.path().filename());
    return names;
  }

  static struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
  }

  testing_support::TemporaryDirectory directory;
};

TEST_F(Replacement, TheFileChangesOnlyAtCommitAndNothingIsLeft) {
  WriteHostFile(At("data"), "old content");
  ino_t before = Stat(At("data")).st_ino;
  {
    FileReplacement replacement(At("data"));
    ASSERT_TRUE(replacement.IsOpen());
    EXPECT_TRUE(replacement.Write("new "));
    std::fputs("content", replacement.Stream());
    EXPECT_EQ(ReadHostFile(At("data")), "old content");
    EXPECT_EQ(Listing().size(), 2u) << "the temporary file sits beside the file";
    EXPECT_EQ(replacement.TemporaryPath().rfind(directory.path().string() + "/.data.", 0), 0u);
    EXPECT_TRUE(replacement.Commit());
    EXPECT_FALSE(replacement.Commit()) << "one replacement commits once";
  }
  EXPECT_EQ(ReadHostFile(At("data")), "new content");
  EXPECT_NE(Stat(At("data")).st_ino, before) << "a new file took the old one's place";
  EXPECT_EQ(Listing(), std::set<std::string>{"data"});

  {
    FileReplacement abandoned(At("data"));
    ASSERT_TRUE(abandoned.Write("never seen"));
  }
  EXPECT_EQ(ReadHostFile(At("data")), "new content");
  EXPECT_EQ(Listing(), std::set<std::string>{"data"});
}

TEST_F(Replacement, KeepsTheModeOfAFileAndGivesANewOneTheAskedMode) {
  WriteHostFile(At("kept"), "x");
  chmod(At("kept").c_str(), 0640);
  ASSERT_TRUE(ReplaceFile(At("kept"), "y"));
  EXPECT_EQ(Stat(At("kept")).st_mode & 07777, 0640u);
  EXPECT_EQ(Stat(At("kept")).st_uid, geteuid());

  mode_t mask = umask(022);
  ReplaceOptions secret;
  secret.newFileMode = 0600;
  EXPECT_TRUE(ReplaceFile(At("secret"), "hash", secret));
  EXPECT_TRUE(ReplaceFile(At("plain"), "text"));
  ReplaceOptions exact;
  exact.mode = 0751;
  EXPECT_TRUE(ReplaceFile(At("kept"), "z", exact));
  umask(mask);
  EXPECT_EQ(Stat(At("secret")).st_mode & 07777, 0600u);
  EXPECT_EQ(Stat(At("plain")).st_mode & 07777, 0644u) << "the umask applies to a new file";
  EXPECT_EQ(Stat(At("kept")).st_mode & 07777, 0751u);
}

TEST_F(Replacement, KeepsExtendedAttributesAndTheAccessList) {
  using testing_support::CarriedAttributes;
  WriteHostFile(At("data"), "old");
  chmod(At("data").c_str(), 0640);
  ASSERT_TRUE(testing_support::SetAttribute(At("data"), "user..SUBJECT", "minutes"));
  ASSERT_TRUE(testing_support::SetAttribute(At("data"), "user.TORVELD.FTPDC.READ", std::string("bob\0al", 6)));
  ASSERT_TRUE(testing_support::GrantUser(At("data"), 65534));
  auto before = CarriedAttributes(At("data"));
  ASSERT_EQ(before.size(), 3u);
  mode_t mode = Stat(At("data")).st_mode & 07777;

  ASSERT_TRUE(ReplaceFile(At("data"), "new"));
  EXPECT_EQ(ReadHostFile(At("data")), "new");
  EXPECT_EQ(CarriedAttributes(At("data")), before);
  EXPECT_EQ(Stat(At("data")).st_mode & 07777, mode);

  ReplaceOptions through;
  through.throughLinks = true;
  ASSERT_EQ(symlink("data", At("link").c_str()), 0);
  ASSERT_TRUE(ReplaceFile(At("link"), "newer", through));
  EXPECT_EQ(CarriedAttributes(At("data")), before) << "the file behind a link keeps them too";

  ReplaceOptions fresh;
  fresh.keepAttributes = false;
  ASSERT_TRUE(ReplaceFile(At("data"), "bare", fresh));
  EXPECT_TRUE(CarriedAttributes(At("data")).empty());
}

TEST_F(Replacement, AttributesThatCannotBeReadLeaveTheFile) {
  WriteHostFile(At("data"), "old");
  ASSERT_TRUE(testing_support::SetAttribute(At("data"), "user..TYPE", "Plain Text"));
  // Its owner can write it but not read it, so not read its attributes.
  chmod(At("data").c_str(), 0200);
  ASSERT_TRUE(testing_support::OrdinaryUser::Own(directory.path()));
  testing_support::OrdinaryUser user;
  FileReplacement replacement(At("data"));
  ASSERT_TRUE(replacement.Write("new"));
  EXPECT_FALSE(replacement.Commit());
  EXPECT_EQ(replacement.Error(), EACCES);
  EXPECT_EQ(Listing(), std::set<std::string>{"data"});
  chmod(At("data").c_str(), 0600);
  EXPECT_EQ(ReadHostFile(At("data")), "old");
  EXPECT_EQ(testing_support::CarriedAttributes(At("data")).at("user..TYPE"), "Plain Text");
}

TEST_F(Replacement, ALinkIsReplacedOrFollowedAsAsked) {
  std::filesystem::create_directory(At("real"));
  WriteHostFile(At("real/target"), "old");
  chmod(At("real/target").c_str(), 0600);
  ASSERT_EQ(symlink("real/target", At("link").c_str()), 0);
  ASSERT_EQ(symlink("link", At("second").c_str()), 0);

  ReplaceOptions follow;
  follow.throughLinks = true;
  FileReplacement through(At("second"), follow);
  EXPECT_EQ(through.Target(), At("real/target"));
  EXPECT_EQ(through.TemporaryPath().rfind(At("real/.target."), 0), 0u) << "beside the target";
  ASSERT_TRUE(through.Write("new") && through.Commit());
  EXPECT_TRUE(S_ISLNK(Stat(At("second")).st_mode) && S_ISLNK(Stat(At("link")).st_mode));
  EXPECT_EQ(ReadHostFile(At("real/target")), "new");
  EXPECT_EQ(Stat(At("real/target")).st_mode & 07777, 0600u);

  ASSERT_EQ(symlink("real/missing", At("dangling").c_str()), 0);
  EXPECT_TRUE(ReplaceFile(At("dangling"), "made", follow));
  EXPECT_EQ(ReadHostFile(At("real/missing")), "made");

  ASSERT_EQ(symlink("loop", At("loop").c_str()), 0);
  EXPECT_FALSE(ReplaceFile(At("loop"), "x", follow));
  EXPECT_EQ(errno, ELOOP);

  // The same resolution on its own, for callers that work beside the target.
  std::string resolved = At("second");
  ASSERT_TRUE(ResolveLinks(resolved));
  EXPECT_EQ(resolved, At("real/target"));
  resolved = At("loop");
  EXPECT_FALSE(ResolveLinks(resolved));

  EXPECT_TRUE(ReplaceFile(At("link"), "plain"));
  EXPECT_TRUE(S_ISREG(Stat(At("link")).st_mode)) << "without following, the link itself goes";
  EXPECT_EQ(ReadHostFile(At("real/target")), "new");
}

TEST_F(Replacement, RefusesWhatIsNotAFileAndLeavesNothing) {
  std::filesystem::create_directory(At("dir"));
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    int error;
  } cases[] = {{At("dir"), EISDIR}, {At("fifo"), EINVAL}, {At("none/file"), ENOENT}, {"", ENOENT}};
  for (const auto& c : cases) {
    FileReplacement replacement(c.path);
    EXPECT_FALSE(replacement.IsOpen()) << c.path;
    EXPECT_EQ(replacement.Error(), c.error) << c.path;
    EXPECT_FALSE(replacement.Write("x"));
    EXPECT_FALSE(replacement.Commit());
  }
  EXPECT_EQ(Listing(), (std::set<std::string>{"dir", "fifo"}));
  EXPECT_TRUE(S_ISFIFO(Stat(At("fifo")).st_mode));
}

TEST_F(Replacement, TemporaryNamesAreTakenExclusively) {
  WriteHostFile(At("tmp0"), "another writer's");
  ASSERT_EQ(symlink("victim", At("tmp1").c_str()), 0);
  ReplaceOptions named;
  named.temporaryName = [](int attempt) { return attempt < 3 ? "tmp" + std::to_string(attempt) : ""; };
  FileReplacement first(At("data"), named);
  EXPECT_EQ(first.TemporaryPath(), At("tmp2")) << "names that exist, links too, are passed over";
  FileReplacement second(At("data"), named);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(second.Error(), EEXIST) << "no name left";
  ASSERT_TRUE(first.Write("mine") && first.Commit());
  EXPECT_EQ(ReadHostFile(At("tmp0")), "another writer's");
  EXPECT_FALSE(HostExists(At("victim")));
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "tmp0", "tmp1"}));
}

TEST_F(Replacement, CanRefuseToReplace) {
  ReplaceOptions create;
  create.replaceExisting = false;
  EXPECT_TRUE(ReplaceFile(At("new"), "first", create));
  EXPECT_FALSE(ReplaceFile(At("new"), "second", create));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadHostFile(At("new")), "first");
  EXPECT_EQ(Listing(), std::set<std::string>{"new"});
}

TEST_F(Replacement, AFailedRenameLeavesTheFileAndNoTemporary) {
  // A directory appears where the file was meant to go while it is written.
  FileReplacement replacement(At("late"));
  ASSERT_TRUE(replacement.Write("content"));
  std::filesystem::create_directory(At("late"));
  WriteHostFile(At("late/inside"), "");
  EXPECT_FALSE(replacement.Commit());
  EXPECT_EQ(replacement.Error(), EISDIR);
  EXPECT_EQ(Listing(), std::set<std::string>{"late"});
}

TEST_F(Replacement, CanLeaveAFileThatIsProtectedFromWriting) {
  WriteHostFile(At("protected"), "old");
  chmod(At("protected").c_str(), 0444);
  ASSERT_TRUE(testing_support::OrdinaryUser::Own(directory.path()));
  testing_support::OrdinaryUser user;
  ReplaceOptions writable;
  writable.writableOnly = true;
  EXPECT_FALSE(ReplaceFile(At("protected"), "new", writable));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(ReadHostFile(At("protected")), "old");
  EXPECT_EQ(Listing(), std::set<std::string>{"protected"});
  // Otherwise whoever may write in the directory may replace the file.
  EXPECT_TRUE(ReplaceFile(At("protected"), "new"));
  EXPECT_EQ(ReadHostFile(At("protected")), "new");
  EXPECT_TRUE(ReplaceFile(At("new file"), "made", writable)) << "a file that is not there yet is made";
}

TEST_F(Replacement, KeepsTheOwnerUnlessToldNot) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files away needs root";
  WriteHostFile(At("theirs"), "old");
  ASSERT_EQ(chown(At("theirs").c_str(), 65534, 65534), 0);
  chmod(At("theirs").c_str(), 0640);
  ASSERT_TRUE(ReplaceFile(At("theirs"), "new"));
  EXPECT_EQ(Stat(At("theirs")).st_uid, 65534u);
  EXPECT_EQ(Stat(At("theirs")).st_gid, 65534u);
  EXPECT_EQ(Stat(At("theirs")).st_mode & 07777, 0640u);

  ReplaceOptions mine;
  mine.keepOwner = false;
  ASSERT_TRUE(ReplaceFile(At("theirs"), "newer", mine));
  EXPECT_EQ(Stat(At("theirs")).st_uid, 0u);
}

}  // namespace
