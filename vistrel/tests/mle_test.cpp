// The multi-line entry field: searching, and loading and saving text files
// with their progress texts.
#include "fixture.h"

#include <testing/ordinaryuser.h>
#include <testing/tempdir.h>
#include <testing/tempdrives.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

class Mle : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    mle.emplace(&parent, 50);
    mle->SetSizePosition(0, 30, 400, 240);
    status.emplace(&parent);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(drives.Host('C', name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) { return testing_support::FileBytes(drives.Host('C', name)); }
  std::string Content() {
    std::string text(static_cast<size_t>(mle->BufferLength()) * 2 + 1, '\0');
    text.resize(static_cast<size_t>(mle->GetText(text.data(), static_cast<int>(text.size()))));
    return text;
  }

  testing_support::TempDrives drives;
  std::optional<C_MLE> mle;
  std::optional<C_STATUS> status;
};

TEST_F(Mle, LoadGivesTheSameTextForEitherLineEndAndShowsItsProgress) {
  Write("crlf.txt", "one\r\ntwo\r\n\r\nfour\r\n");
  Write("lf.txt", "one\ntwo\n\nfour\n");
  Write("last.txt", "one\ntwo");
  for (const char* file : {"C:\\crlf.txt", "c:/LF.TXT"}) {
    TextSpy spy(status->Window());
    mle->Load(&*status, file);
    EXPECT_EQ(Content(), "one\r\ntwo\r\n\r\nfour\r\n") << file;
    EXPECT_EQ(spy.texts, (std::vector<std::string>{"Loading...", "Loading Complete..."})) << file;
    long anchor = -1, cursor = -1;
    mle->QuerySelection(&anchor, &cursor);
    EXPECT_EQ((std::vector<long>{anchor, cursor}), (std::vector<long>{0, 0})) << "insertion point at the start";
  }
  mle->Load(nullptr, "C:\\last.txt");
  EXPECT_EQ(Content(), "one\r\ntwo\r\n") << "every line ends with a line break";
}

TEST_F(Mle, LoadOfAnEmptyMissingOrOddFileLeavesItEmpty) {
  Write("empty.txt", "");
  std::filesystem::create_directory(drives.Host('C', "folder"));
  mkfifo(drives.Host('C', "fifo").c_str(), 0600);
  for (const char* file : {"C:\\empty.txt", "C:\\missing.txt", "C:\\folder", "C:\\fifo", "Q:\\nodrive.txt"}) {
    mle->Insert("old text");
    TextSpy spy(status->Window());
    mle->Load(&*status, file);
    EXPECT_EQ(mle->BufferLength(), 0) << file;
    EXPECT_EQ(spy.texts, (std::vector<std::string>{"Loading...", "Loading Complete..."})) << file;
  }
}

TEST_F(Mle, LoadCutsLongLinesAndInsertsInPiecesJustOver2048Characters) {
  std::string longLine(1200, 'x');
  std::string file = longLine + "\n";
  for (int i = 0; i < 40; ++i) file += std::string(98, 'a' + i % 26) + "\n";
  Write("long.txt", file);
  TextSpy spy(mle->Window());
  mle->Load(nullptr, "C:\\long.txt");
  EXPECT_EQ(mle->NumberOfLines(), 3 + 40 + 1) << "1200 characters: lines of 511, 511 and 178";
  char first[600];
  long start = 0, count = 600;
  mle->TransferBuffer(first, sizeof first);
  mle->SendMsg(MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS), nullptr);
  mle->ExportBuffer(&start, &count);
  EXPECT_EQ(std::string(first, 512), std::string(511, 'x') + "\n");

  ASSERT_GE(spy.texts.size(), 2u);
  for (size_t i = 0; i + 1 < spy.texts.size(); ++i) {
    EXPECT_GT(spy.texts[i].size(), 2048u) << "piece " << i;
    EXPECT_LE(spy.texts[i].size(), 2048u + 513u) << "piece " << i;
  }
  std::string all;
  for (const std::string& piece : spy.texts) all += piece;
  EXPECT_EQ(all.size(), 1200u + 3 * 2 + 40 * 100);
}

TEST_F(Mle, ALineThatJustFillsTheLineBufferStaysOneLine) {
  const std::string full(511, 'f');
  Write("full.txt", full + "\r\nnext\r\n");
  Write("twice.txt", full + full + "\nnext\n");
  mle->Load(nullptr, "C:\\full.txt");
  EXPECT_EQ(Content(), full + "\r\nnext\r\n") << "no blank line behind it";
  mle->Save(nullptr, "C:\\out.txt");
  EXPECT_EQ(Read("out.txt"), full + "\r\nnext\r\n") << "Load then Save keeps the bytes";
  mle->Load(nullptr, "C:\\twice.txt");
  EXPECT_EQ(Content(), full + "\r\n" + full + "\r\nnext\r\n");
}

TEST_F(Mle, SaveWritesEveryLineWithCrLfAndLoadThenSaveKeepsTheBytes) {
  const std::string crlf = "first line\r\n\r\n  indented\tand tabbed\r\nlast\r\n";
  Write("in.txt", crlf);
  Write("lf.txt", "first line\n\n  indented\tand tabbed\nlast\n");
  for (const char* in : {"C:\\in.txt", "C:\\lf.txt"}) {
    mle->Load(nullptr, in);
    TextSpy spy(status->Window());
    mle->Save(&*status, "C:\\out.txt");
    EXPECT_EQ(Read("out.txt"), crlf) << in;
    EXPECT_EQ(spy.texts, (std::vector<std::string>{"Saving file...", "Save complete"}));
  }
  mle->Load(nullptr, "C:\\empty-and-missing.txt");
  mle->Save(nullptr, "C:\\out.txt");
  EXPECT_EQ(Read("out.txt"), "") << "an empty text gives an empty file";
}

TEST_F(Mle, SaveKeepsATypedLastLineWithoutLineBreakAndLinesLongerThanThePiece) {
  WinSetFocus(HWND_DESKTOP, mle->Window());
  pmtest::TypeText("typed");
  pmtest::PressKey(VK_NEWLINE);
  pmtest::TypeText("no break at the end");
  ASSERT_TRUE(pmtest::WaitIdle());
  mle->Save(nullptr, "C:\\typed.txt");
  EXPECT_EQ(Read("typed.txt"), "typed\r\nno break at the end\r\n");

  std::string huge(10000, 'h');
  mle->Delete(0, mle->BufferLength());
  mle->Insert((huge + "\nend").c_str());
  mle->Save(nullptr, "C:\\huge.txt");
  EXPECT_EQ(Read("huge.txt"), huge + "\r\nend\r\n");
}

TEST_F(Mle, ASaveThatFailsLeavesTheOldFileAndSaysSo) {
  Write("kept.txt", "old content\r\n");
  mle->Insert(std::string(64 * 1024, 'n').c_str());

  // The disk fills up half-way: writes beyond 16 KiB fail.
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = 16 * 1024;
  setrlimit(RLIMIT_FSIZE, &limited);
  TextSpy spy(status->Window());
  mle->Save(&*status, "C:\\kept.txt");
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(Read("kept.txt"), "old content\r\n");
  EXPECT_EQ(spy.texts, (std::vector<std::string>{"Saving file...", "Cannot save C:\\kept.txt"}));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(drives.Root('C'))) left.push_back(entry.path().filename());
  EXPECT_EQ(left, (std::vector<std::string>{"kept.txt"})) << "no temporary file left behind";

  spy.texts.clear();
  mle->Save(&*status, "C:\\no such directory\\new.txt");
  EXPECT_EQ(spy.texts, (std::vector<std::string>{"Saving file...", "Cannot save C:\\no such directory\\new.txt"}));

  // A file its owner protected from writing, in a directory that would let
  // it be replaced.
  Write("protected.txt", "protected\r\n");
  chmod(drives.Host('C', "protected.txt").c_str(), 0444);
  ASSERT_TRUE(testing_support::OrdinaryUser::Own(std::filesystem::path(drives.Root('C')).parent_path()));
  spy.texts.clear();
  {
    testing_support::OrdinaryUser user;
    mle->Save(&*status, "C:\\protected.txt");
  }
  EXPECT_EQ(Read("protected.txt"), "protected\r\n");
  EXPECT_EQ(spy.texts, (std::vector<std::string>{"Saving file...", "Cannot save C:\\protected.txt"}));
}

TEST_F(Mle, AFileThatCannotBeReadKeepsTheTextAndCannotBeSavedOver) {
  Write("secret.txt", "theirs\r\n");
  // Its owner may write it but not read it; its directory would let it be replaced.
  chmod(drives.Host('C', "secret.txt").c_str(), 0200);
  ASSERT_TRUE(testing_support::OrdinaryUser::Own(std::filesystem::path(drives.Root('C')).parent_path()));
  mle->Insert("mine");
  std::string tooLong = "C:\\" + std::string(300, 'n');
  {
    testing_support::OrdinaryUser user;
    TextSpy spy(status->Window());
    EXPECT_FALSE(mle->Load(&*status, "C:\\secret.txt"));
    EXPECT_EQ(Content(), "mine");
    EXPECT_FALSE(mle->Save(&*status, "C:\\secret.txt"));
    EXPECT_FALSE(mle->Load(&*status, tooLong.c_str())) << "a name too long is refused, never cut";
    EXPECT_EQ(Content(), "mine");
    ASSERT_EQ(spy.texts.size(), 4u);
    EXPECT_EQ(spy.texts[3].substr(0, 20), "Cannot open C:\\nnnnn") << "the status line holds what fits of it";
    spy.texts.pop_back();
    EXPECT_EQ(spy.texts, (std::vector<std::string>{"Cannot open C:\\secret.txt", "Saving file...",
                                                   "Cannot save C:\\secret.txt"}));
  }
  chmod(drives.Host('C', "secret.txt").c_str(), 0600);
  EXPECT_EQ(Read("secret.txt"), "theirs\r\n");
}

TEST_F(Mle, SavingThroughALinkKeepsTheLinkAndExportsStayCrLf) {
  std::filesystem::create_directory(drives.Host('C', "real"));
  Write("real/notes.txt", "old\r\n");
  ASSERT_EQ(symlink("real/notes.txt", drives.Host('C', "notes.txt").c_str()), 0);
  ASSERT_TRUE(mle->Load(nullptr, "C:\\notes.txt"));
  mle->Insert("new ");
  EXPECT_TRUE(mle->Save(nullptr, "C:\\notes.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(drives.Host('C', "notes.txt")));
  EXPECT_EQ(Read("real/notes.txt"), "new old\r\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(drives.Host('C', "real")))
    left.push_back(entry.path().filename());
  EXPECT_EQ(left, (std::vector<std::string>{"notes.txt"})) << "no temporary file left beside the target";

  char buffer[64] = "";
  mle->TransferBuffer(buffer, sizeof buffer);
  long start = 0, count = mle->BufferLength();
  long exported = mle->ExportBuffer(&start, &count);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max(exported, 0L))), "new old\r\n")
      << "exported as after Load";
}

TEST_F(Mle, FindFirstAndFindNextSelectMatchesAndBeepWhenThereIsNone) {
  mle->Insert("Alpha beta ALPHA gamma alpha");
  EXPECT_EQ(mle->FindNext(), 0) << "no search started";
  EXPECT_EQ(drives.Beeps(), "100 100\n");
  EXPECT_EQ(mle->FindFirst("delta"), 0);
  EXPECT_EQ(drives.Beeps(), "100 100\n100 100\n");

  static const char kText[] = "alpha";
  EXPECT_NE(mle->FindFirst(kText), 0);
  long anchor, cursor;
  mle->QuerySelection(&anchor, &cursor);
  EXPECT_EQ((std::vector<long>{anchor, cursor}), (std::vector<long>{0, 5})) << "case does not matter";
  for (long expected : {11, 23}) {
    EXPECT_NE(mle->FindNext(), 0);
    mle->QuerySelection(&anchor, &cursor);
    EXPECT_EQ((std::vector<long>{anchor, cursor}), (std::vector<long>{expected, expected + 5}));
  }
  EXPECT_EQ(mle->FindNext(), 0);
  EXPECT_EQ(drives.Beeps(), "100 100\n100 100\n100 100\n") << "one beep for each search that found nothing";
}

TEST_F(Mle, TheEditingOperationsReachTheControl) {
  mle->Insert("hello world");
  EXPECT_EQ(mle->BufferLength(), 11);
  mle->Select(0, 6);
  long anchor, cursor;
  mle->QuerySelection(&anchor, &cursor);
  EXPECT_EQ((std::vector<long>{anchor, cursor}), (std::vector<long>{0, 6}));
  EXPECT_NE(mle->Cut(), 0);
  EXPECT_EQ(Content(), "world");
  mle->Select(5, 5);
  EXPECT_NE(mle->Paste(), 0);
  EXPECT_EQ(Content(), "worldhello ");
  mle->Select(0, 5);
  mle->Copy();
  mle->Clear();
  EXPECT_EQ(Content(), "hello ");
  mle->Delete(0, 1);
  EXPECT_EQ(Content(), "ello ");
  mle->Select(5, 5);
  mle->Insert("\nsecond\nthird");
  EXPECT_EQ(mle->NumberOfLines(), 3);
  EXPECT_EQ(mle->Column(2), 13);
  EXPECT_EQ(mle->Line(13), 2);
  mle->ReadOnlyStatus(1);
  WinSetFocus(HWND_DESKTOP, mle->Window());
  pmtest::TypeText("x");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(mle->BufferLength(), 18) << "read-only";
}

}  // namespace
