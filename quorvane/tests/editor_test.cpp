#include <quorvane/editor.h>
#include <quorvane/status.h>

#include "windowfixture.h"

#include <testing/fileattributes.h>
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
#include <string>

using testing_support::FileBytes;

namespace {

// Every text a window is given, from now until the object goes.
class TextsShown {
 public:
  explicit TextsShown(HWND window) : window_(window) {
    current = this;
    previous_ = WinSubclassWindow(window, Record);
  }
  ~TextsShown() {
    WinSubclassWindow(window_, previous_);
    current = nullptr;
  }
  std::vector<std::string> texts;

 private:
  static MRESULT Record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* params = static_cast<WNDPARAMS*>(mp1);
    if (msg == WM_SETWINDOWPARAMS && params && (params->fsStatus & WPM_TEXT)) current->texts.push_back(params->pszText);
    return current->previous_(hwnd, msg, mp1, mp2);
  }
  static inline TextsShown* current = nullptr;
  HWND window_;
  PFNWP previous_;
};

class EditorTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent = MakeParent(400, 300);
  }
  void Plant(const std::string& below, const std::string& bytes) {
    std::ofstream(drives.Host('C', below), std::ios::binary) << bytes;
  }
  // The text as the editor exports it (CR LF line ends).
  static std::string Text(C_EDITOR& e) { return WindowText(e.Window()); }
  static std::string Lf(std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }
  // A text of lines "line N" padded with dots to its length, with blank lines between.
  static std::string Lines(int count, const char* end) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 70), '.') + end;
      if (i % 7 == 0) text += end;
    }
    return text;
  }

  testing_support::TempDrives drives{"C"};
  HWND parent = NULLHANDLE;
};

TEST_F(EditorTest, CreatedEditorIsAVisibleChildShowingItsFirstText) {
  C_EDITOR e(parent, 77);
  HWND mle = e.Window();
  EXPECT_EQ(e.parent, parent);
  EXPECT_EQ(e.id, 77);
  EXPECT_EQ(e.status, nullptr);
  EXPECT_EQ(WinQueryWindow(mle, QW_OWNER), parent);
  EXPECT_EQ(WinQueryWindowULong(mle, QWS_ID), 77u);
  ULONG style = WinQueryWindowULong(mle, QWL_STYLE);
  EXPECT_EQ(style & (WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL),
            WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL);
  SWP pos;
  WinQueryWindowPos(mle, &pos);
  EXPECT_EQ(std::vector<LONG>({pos.x, pos.y, pos.cx, pos.cy}), std::vector<LONG>({10, 10, 390, 50}));
  EXPECT_EQ(Text(e), "Loading message...");
}

TEST_F(EditorTest, AdoptedEditorTakesInsertionsAtTheCursor) {
  HWND mle = WinCreateWindow(parent, WC_MLE, "", WS_VISIBLE, 0, 0, 200, 100, parent, HWND_TOP, 5, nullptr, nullptr);
  C_EDITOR e(parent, static_cast<unsigned long>(mle));
  EXPECT_EQ(e.Window(), mle);
  EXPECT_EQ(e.id, 100);
  EXPECT_EQ(e.Insert("Copying base.zip\n"), 17);
  e.Insert("Unpacking\n");
  EXPECT_EQ(Text(e), "Copying base.zip\r\nUnpacking\r\n");
  e.Select(0, 7);
  e.Insert("Moving");  // in place of the selection
  EXPECT_EQ(Text(e), "Moving base.zip\r\nUnpacking\r\n");
}

TEST_F(EditorTest, WrappersReachTheControl) {
  C_EDITOR e(parent, 77);
  e.Delete(0, e.BufferLength());
  e.Insert("alpha\nbeta\ngamma");
  EXPECT_EQ(e.BufferLength(), 16);
  EXPECT_EQ(e.NumberOfLines(), 3);
  EXPECT_EQ(e.Line(7), 1);
  EXPECT_EQ(e.Column(2), 11);
  e.Select(6, 10);
  long anchor = -1, cursor = -1;
  e.Selection(&anchor, &cursor);
  EXPECT_EQ(std::make_pair(anchor, cursor), std::make_pair(6L, 10L));
  EXPECT_EQ(e.Cut(), 4);
  e.Select(0, 0);
  EXPECT_GT(e.Paste(), 0);
  EXPECT_EQ(Text(e), "betaalpha\r\n\r\ngamma");
  e.Select(0, 4);
  e.Copy();
  e.Clear();
  EXPECT_EQ(Text(e), "alpha\r\n\r\ngamma");

  char buffer[16] = {};
  EXPECT_TRUE(e.TransferBuffer(buffer, sizeof buffer));
  long start = 0, count = 5;
  EXPECT_EQ(e.ExportBuffer(&start, &count), 5);
  EXPECT_STREQ(buffer, "alpha");
  EXPECT_EQ(std::make_pair(start, count), std::make_pair(5L, 0L));

  e.ReadOnlyStatus(1);
  e.Select(0, 0);
  WinSetFocus(HWND_DESKTOP, e.Window());
  pmtest::TypeText("x");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(e), "alpha\r\n\r\ngamma");  // read-only: typing changes nothing
  e.ReadOnlyStatus(0);
  pmtest::TypeText("x");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(e), "xalpha\r\n\r\ngamma");

  EXPECT_TRUE(e.Display(5, 6, 100, 40));
  SWP pos;
  WinQueryWindowPos(e.Window(), &pos);
  EXPECT_EQ(std::vector<LONG>({pos.x, pos.y, pos.cx, pos.cy}), std::vector<LONG>({5, 6, 100, 40}));
  EXPECT_TRUE(e.Hide());
  EXPECT_FALSE(WinIsWindowVisible(e.Window()));
  e.Display(120, 60);
  WinQueryWindowPos(e.Window(), &pos);
  EXPECT_EQ(std::vector<LONG>({pos.x, pos.y, pos.cx, pos.cy}), std::vector<LONG>({0, 0, 120, 60}));
  EXPECT_TRUE(WinIsWindowVisible(e.Window()));
}

TEST_F(EditorTest, FindSelectsEachMatchInTurnAndBeepsWhenThereIsNone) {
  C_EDITOR e(parent, 77);
  e.FindNext();  // nothing searched for yet
  EXPECT_EQ(drives.Beeps(), "100 100\n");
  e.Delete(0, e.BufferLength());
  e.Insert("Orbitane Mail\norbitane news\nping");
  char word[] = "ORBITANE";
  EXPECT_EQ(e.FindFirst(word), 1);
  long anchor, cursor;
  e.Selection(&anchor, &cursor);
  EXPECT_EQ(std::make_pair(anchor, cursor), std::make_pair(0L, 8L));
  EXPECT_EQ(e.FindNext(), 1);
  e.Selection(&anchor, &cursor);
  EXPECT_EQ(std::make_pair(anchor, cursor), std::make_pair(14L, 22L));
  EXPECT_EQ(drives.Beeps(), "100 100\n");
  EXPECT_EQ(e.FindNext(), 0);
  EXPECT_EQ(drives.Beeps(), "100 100\n100 100\n");
  EXPECT_EQ(e.FindFirst("gopher"), 0);
  EXPECT_EQ(drives.Beeps(), "100 100\n100 100\n100 100\n");
  EXPECT_EQ(e.FindFirst(""), 0);
  EXPECT_EQ(e.FindNext(), 0);  // an empty text is never searched for
  EXPECT_EQ(drives.Beeps(), "100 100\n100 100\n100 100\n100 100\n100 100\n");
}

TEST_F(EditorTest, LoadGivesTheSameTextForLfAndCrLfFilesInSeveralInsertions) {
  std::string lf = Lines(250, "\n");
  ASSERT_GT(lf.size(), 3 * 2048u);
  Plant("lf.txt", lf);
  Plant("crlf.txt", Lines(250, "\r\n"));
  C_EDITOR e(parent, 77);
  pmtest::StartRecording();
  e.Load("C:\\lf.txt");
  int insertions = 0;
  for (const auto& m : pmtest::StopRecording()) insertions += m.hwnd == e.Window() && m.msg == MLM_INSERT;
  EXPECT_GE(insertions, 3);
  EXPECT_EQ(Lf(Text(e)), lf);
  long anchor, cursor;
  e.Selection(&anchor, &cursor);
  EXPECT_EQ(std::make_pair(anchor, cursor), std::make_pair(0L, 0L));

  C_EDITOR again(parent, 78);
  again.Load("crlf.txt");
  EXPECT_EQ(Text(again), Text(e));
}

TEST_F(EditorTest, LoadSplitsLongLinesWithoutLosingACharacter) {
  std::string piece(511, 'a');
  Plant("long.txt", piece + piece + "tail\n" + std::string(511, 'b') + "\nlast");
  C_EDITOR e(parent, 77);
  e.Load("long.txt");
  // A line of exactly 511 characters stays one line; the last one gets its line end.
  EXPECT_EQ(Lf(Text(e)), piece + "\n" + piece + "\ntail\n" + std::string(511, 'b') + "\nlast\n");
}

TEST_F(EditorTest, LoadReportsToTheStatusLineAndLeavesAMissingFileEmpty) {
  C_STATUS status(parent);
  C_EDITOR e(parent, 77);
  e.status = &status;
  TextsShown shown(status.window);
  e.Load("C:\\missing.txt");
  EXPECT_EQ(shown.texts, std::vector<std::string>({"Loading...", "Loading Complete..."}));
  EXPECT_EQ(Text(e), "");
  EXPECT_EQ(WindowText(status.window), "Loading Complete...");

  // What is not a plain file loads as nothing, at once: a FIFO without a writer, a directory.
  ASSERT_EQ(mkfifo(drives.Host('C', "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(drives.Host('C', "folder"));
  e.Insert("before");
  e.Load("fifo");
  EXPECT_EQ(Text(e), "");
  e.Insert("before");
  e.Load("folder");
  EXPECT_EQ(Text(e), "");
  EXPECT_EQ(WindowText(status.window), "Loading Complete...");
}

TEST_F(EditorTest, AFileThatCannotBeReadKeepsTheTextAndCannotBeSavedOver) {
  Plant("secret.txt", "theirs\r\n");
  // Its owner may write it but not read it; its directory would let it be replaced.
  chmod(drives.Host('C', "secret.txt").c_str(), 0200);
  ASSERT_TRUE(testing_support::OrdinaryUser::Own(std::filesystem::path(drives.Root('C')).parent_path()));
  C_STATUS status(parent);
  C_EDITOR e(parent, 77);
  e.status = &status;
  e.Delete(0, e.BufferLength());
  e.Insert("mine");
  {
    testing_support::OrdinaryUser user;
    EXPECT_FALSE(e.Load("secret.txt"));
    EXPECT_EQ(Text(e), "mine");
    EXPECT_EQ(WindowText(status.window), "Cannot open secret.txt");
    EXPECT_EQ(e.Save("secret.txt"), EOF);
  }
  chmod(drives.Host('C', "secret.txt").c_str(), 0600);
  EXPECT_EQ(FileBytes(drives.Host('C', "secret.txt")), "theirs\r\n");

  // A name too long for a file is refused whole, never cut to another's.
  std::string tooLong = "C:\\" + std::string(300, 'n');
  EXPECT_FALSE(e.Load(tooLong.c_str()));
  EXPECT_EQ(Text(e), "mine");
  EXPECT_EQ(WindowText(status.window), "Cannot open " + tooLong);
  EXPECT_EQ(e.Save(tooLong.c_str()), EOF);
  EXPECT_TRUE(e.Load("C:\\missing.txt")) << "a file not there yet is a new, empty text";
  EXPECT_EQ(Text(e), "");
}

TEST_F(EditorTest, SavingThroughALinkKeepsTheLink) {
  std::filesystem::create_directory(drives.Host('C', "real"));
  Plant("real/notes.txt", "old\r\n");
  ASSERT_EQ(symlink("real/notes.txt", drives.Host('C', "notes.txt").c_str()), 0);
  C_EDITOR e(parent, 77);
  ASSERT_TRUE(e.Load("notes.txt"));
  e.Insert("new ");
  EXPECT_EQ(e.Save("notes.txt"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(drives.Host('C', "notes.txt")));
  EXPECT_EQ(FileBytes(drives.Host('C', "real/notes.txt")), "new old\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(drives.Host('C', "real"))) ++files;
  EXPECT_EQ(files, 1) << "no temporary file left beside the target";
}

TEST_F(EditorTest, AfterSaveTheTextIsStillExportedWithCrLf) {
  C_EDITOR e(parent, 77);
  e.Delete(0, e.BufferLength());
  e.Insert("a\nb\n");
  ASSERT_EQ(e.Save("C:\\out.txt"), 0);
  char buffer[64] = "";
  e.TransferBuffer(buffer, sizeof buffer);
  long start = 0, count = e.BufferLength();
  long exported = e.ExportBuffer(&start, &count);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max(exported, 0L))), "a\r\nb\r\n");
}

TEST_F(EditorTest, SaveThenLoadGivesBackACrLfFileByteForByte) {
  std::string crlf = Lines(250, "\r\n") + "\r\n\r\nafter two blank lines\r\n";
  Plant("in.txt", crlf);
  C_EDITOR e(parent, 77);
  e.Load("in.txt");
  EXPECT_EQ(e.Save("C:\\out.txt"), 0);
  EXPECT_EQ(FileBytes(drives.Host('C', "out.txt")), crlf);

  Plant("lf.txt", Lf(crlf));
  C_EDITOR fromLf(parent, 78);
  fromLf.Load("lf.txt");
  EXPECT_EQ(fromLf.Save("lf.txt"), 0);  // in place of the file it came from
  EXPECT_EQ(FileBytes(drives.Host('C', "lf.txt")), crlf);
}

TEST_F(EditorTest, SaveKeepsTheFilesAttributes) {
  Plant("notes.txt", "old\r\n");
  std::string host = drives.Host('C', "notes.txt");
  ASSERT_TRUE(testing_support::SetAttribute(host, "user..TYPE", std::string("\xfd\xff\x0a\x00Plain Text", 14)));
  ASSERT_TRUE(testing_support::GrantUser(host, 65534));
  auto before = testing_support::CarriedAttributes(host);
  C_EDITOR e(parent, 77);
  e.Load("notes.txt");
  e.Insert("new ");
  EXPECT_EQ(e.Save("notes.txt"), 0);
  EXPECT_EQ(FileBytes(host), "new old\r\n");
  EXPECT_EQ(testing_support::CarriedAttributes(host), before);
}

TEST_F(EditorTest, SaveWritesEveryLineWholeWithItsLineEnd) {
  struct Case {
    const char* name;
    std::string text;
    std::string file;
  };
  const std::string longLine(10000, 'w');  // longer than the transfer buffer
  const Case cases[] = {
      {"blank lines", "a\n\n\nb\n", "a\r\n\r\n\r\nb\r\n"},
      {"no final line end", "a\nlast", "a\r\nlast\r\n"},
      {"empty", "", ""},
      {"one blank line", "\n", "\r\n"},
      {"long line", "x\n" + longLine + "\ny\n", "x\r\n" + longLine + "\r\ny\r\n"},
  };
  for (const Case& k : cases) {
    C_EDITOR e(parent, 77);
    e.Delete(0, e.BufferLength());
    e.Insert(k.text.c_str());
    EXPECT_EQ(e.Save("C:\\saved.txt"), 0) << k.name;
    EXPECT_EQ(FileBytes(drives.Host('C', "saved.txt")), k.file) << k.name;
  }
}

TEST_F(EditorTest, SaveThatCannotWriteKeepsTheOldFile) {
  C_EDITOR e(parent, 77);
  e.Insert(std::string(200000, 'n').c_str());
  EXPECT_EQ(e.Save("C:\\no\\such\\dir\\x.txt"), EOF);
  EXPECT_FALSE(std::filesystem::exists(drives.Host('C', "no")));
  std::filesystem::create_directory(drives.Host('C', "folder"));
  EXPECT_EQ(e.Save("C:\\folder"), EOF);
  EXPECT_TRUE(std::filesystem::is_directory(drives.Host('C', "folder")));

  // The disk fills up half-way: the old text stays, and no piece of the new.
  Plant("kept.txt", "old text\r\n");
  struct rlimit previous;
  getrlimit(RLIMIT_FSIZE, &previous);
  struct rlimit small = previous;
  small.rlim_cur = 65536;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  long result = e.Save("kept.txt");
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, EOF);
  EXPECT_EQ(FileBytes(drives.Host('C', "kept.txt")), "old text\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(drives.Root('C'))) ++files;
  EXPECT_EQ(files, 2);  // kept.txt and folder: no temporary file left

  // A file its owner protected from writing, in a directory that would let
  // it be replaced.
  Plant("protected.txt", "protected\r\n");
  chmod(drives.Host('C', "protected.txt").c_str(), 0444);
  ASSERT_TRUE(testing_support::OrdinaryUser::Own(std::filesystem::path(drives.Root('C')).parent_path()));
  {
    testing_support::OrdinaryUser user;
    EXPECT_EQ(e.Save("C:\\protected.txt"), EOF);
  }
  EXPECT_EQ(FileBytes(drives.Host('C', "protected.txt")), "protected\r\n");
}

}  // namespace
