// The sample program as its users meet it: build/bin/vistrel-notepad started
// as a process of its own and driven from outside through the automation
// channel (pmctl), with the mouse and the keyboard.
#include <testing/process.h>
#include <testing/tempdir.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr unsigned long kEditorId = 10, kStatusId = 110, kProgressId = 12, kMenuBarId = 0x8005, kOpenButton = 200,
                        kSaveButton = 201, kFindButton = 202;

// The pull-downs' items, by their middles from the top of the pull-down,
// and the menu bar's titles by theirs from its left.
struct MenuItem {
  long barX;
  long fromTop;
};
constexpr MenuItem kOpen{18, 12}, kSaveAs{18, 56}, kDebugLog{18, 84}, kExit{18, 112}, kAbout{97, 12};

class Notepad : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(drive);
    std::ofstream(drive / "notes.txt", std::ios::binary) << "first line\r\nsecond line\r\n";
    Start({});
  }

  void TearDown() override { Stop(); }

  void Start(const std::vector<std::string>& args) {
    // The program's current directory is C:\, where its log goes.
    fs::path before = fs::current_path();
    fs::current_path(drive);
    notepad = testing_support::StartProgram(VISTREL_NOTEPAD, args,
                                            {"OS2_DRIVES=C=" + drive.string(), "OS2_DISPLAY=headless",
                                             "OS2_AUTOMATION=" + socket, "OS2_BEEPLOG=" + beeps.string()});
    fs::current_path(before);
    ASSERT_GT(notepad, 0);
    ASSERT_TRUE(Call("idle", {}, "10")["idle"]);
  }
  void Stop() {
    if (notepad > 0) {
      kill(notepad, SIGKILL);
      testing_support::WaitProgram(notepad);
    }
    notepad = -1;
  }

  Json Call(const std::string& op, const std::vector<std::string>& fields = {}, const std::string& wait = "0") {
    std::vector<std::string> args{"--socket", socket, "--wait", wait, op};
    args.insert(args.end(), fields.begin(), fields.end());
    testing_support::ProgramResult r = testing_support::RunProgram(PMCTL, args);
    Json reply = Json::parse(r.output, nullptr, false);
    EXPECT_TRUE(r.exitCode == 0 && reply.is_object() && reply["ok"] == true) << op << ": " << r.output;
    return reply;
  }
  void Idle() { ASSERT_TRUE(Call("idle")["idle"]); }
  std::string Find(const std::string& field, const std::string& under = "") {
    std::vector<std::string> fields{field};
    if (!under.empty()) fields.push_back("under=" + under);
    return std::to_string(Call("find", fields)["hwnd"].get<unsigned long>());
  }
  std::string Id(unsigned long id, const std::string& under = "") { return Find("id=" + std::to_string(id), under); }
  std::string Content(const std::string& hwnd, const std::string& field = "text") {
    Json reply = Call("content", {"hwnd=" + hwnd});
    return reply[field].is_string() ? reply[field].get<std::string>() : reply[field].dump();
  }
  std::string Status() { return Content(Id(kStatusId)); }
  void Click(const std::string& hwnd, const std::vector<std::string>& at = {}, bool idle = true) {
    std::vector<std::string> fields{"hwnd=" + hwnd};
    fields.insert(fields.end(), at.begin(), at.end());
    Call("click", fields);
    if (idle) Idle();
  }
  // Opens a pull-down of the menu bar and clicks one of its items; the
  // program may end on it.
  void ChooseMenuItem(MenuItem item, bool idle = true) {
    Click(Id(kMenuBarId), {"x=" + std::to_string(item.barX), "y=10"});
    const Json windows = Call("windows")["windows"];
    for (const Json& w : windows)
      if (w["class"] == "WC_MENU" && w["visible"] == true) {
        Click(std::to_string(w["hwnd"].get<unsigned long>()),
              {"x=40", "y=" + std::to_string(w["cy"].get<long>() - item.fromTop)}, idle);
        return;
      }
    ADD_FAILURE() << "no pull-down open";
  }
  // Answers the one-line dialog that is open.
  void Answer(const std::string& text) {
    Call("type", {"text=" + text});
    Call("key", {"key=enter"});
    Idle();
  }
  // Presses a button of the one message box open, which asks whether to
  // save the new text.
  void AnswerSaveQuestion(const std::string& button) {
    Json boxes = Call("msgboxes")["msgboxes"];
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["text"], "Save the changes to the new text?");
    Call("answer", {"hwnd=" + std::to_string(boxes[0]["hwnd"].get<unsigned long>()), "button=" + button});
  }
  std::string Bytes(const std::string& name) { return testing_support::FileBytes(drive / name); }

  testing_support::TemporaryDirectory dir;
  fs::path drive = dir.path() / "c";
  fs::path beeps = dir.path() / "beeps.log";
  std::string socket = (dir.path() / "notepad.socket").string();
  pid_t notepad = -1;
};

TEST_F(Notepad, OpensTypesSearchesAndSavesAFileWithTheDebugLogWatching) {
  ChooseMenuItem(kDebugLog);
  const std::string console = Find("text=VISTREL Debugging Window");
  ASSERT_NE(console, "0");
  const std::string consoleEditor = Find("class=WC_MLE", console);

  ChooseMenuItem(kOpen);
  ASSERT_NE(Find("text=Name of the file to open:"), "0");
  Answer("C:\\notes.txt");
  const std::string editor = Id(kEditorId);
  EXPECT_EQ(Content(editor), "first line\r\nsecond line\r\n");
  EXPECT_EQ(Status(), "Loading Complete...");
  EXPECT_EQ(Content(Id(kProgressId), "position"), "99") << "the bar full";
  EXPECT_NE(Find("text=Notepad - C:\\notes.txt"), "0");

  // At the end of the text, on the empty last line, a line without a break.
  Call("key", {"key=end", "mods=[\"ctrl\"]"});
  Call("type", {"text=third line"});
  Idle();
  EXPECT_EQ(Content(editor), "first line\r\nsecond line\r\nthird line");

  Click(Id(kFindButton));
  Answer("LINE");
  EXPECT_EQ(Status(), "Found \"LINE\"");
  for (const char* expected : {"Found \"LINE\" again", "Found \"LINE\" again", "No more \"LINE\""}) {
    Call("key", {"key=f3"});
    Idle();
    EXPECT_EQ(Status(), expected);
  }
  EXPECT_EQ(testing_support::FileBytes(beeps), "100 100\n") << "one beep when nothing more was found";

  // The toolbar's help texts stand in the status line while the pointer is
  // over a button; the status line's own text comes back beside them.
  const std::string toolbar = Find("class=ToolBar");
  Call("move", {"hwnd=" + Id(kOpenButton)});
  Idle();
  EXPECT_EQ(Status(), "Open a text file");
  Call("move", {"hwnd=" + Id(kSaveButton)});
  Idle();
  EXPECT_EQ(Status(), "Save the text");
  Call("move", {"hwnd=" + toolbar, "x=400", "y=20"});
  Idle();
  EXPECT_EQ(Status(), "No more \"LINE\"");

  Click(Id(kSaveButton));
  EXPECT_EQ(Status(), "Save complete");
  EXPECT_EQ(Bytes("notes.txt"), "first line\r\nsecond line\r\nthird line\r\n");

  std::string lines = Content(consoleEditor);
  for (const char* line : {"->Log Open\r\n", "->Editing a new text\r\n", "->Opened C:\\notes.txt\r\n",
                           "->Found LINE\r\n", "->No more LINE\r\n", "->Saved C:\\notes.txt\r\n"})
    EXPECT_NE(lines.find(line), std::string::npos) << line << " in\n" << lines;

  ChooseMenuItem(kExit, false);
  EXPECT_EQ(testing_support::WaitProgram(notepad), 0) << "nothing unsaved: the program ends at once";
  notepad = -1;
  std::string log = Bytes("NOTEPAD.LOG");
  EXPECT_NE(log.find("->Saved C:\\notes.txt\r\n"), std::string::npos) << log;
  ASSERT_GT(log.size(), 14u);
  EXPECT_EQ(log.substr(log.size() - 14), "->Log Closed\r\n") << "the log ends with the program";
}

TEST_F(Notepad, TheBarIsFullOnceAFileOfTensOfMegabytesIsLoaded) {
  {
    // More characters than the bar can take times 100 in 32 bits.
    std::ofstream big(drive / "big.txt", std::ios::binary);
    const std::string line = std::string(99, 'b') + "\n";
    for (int i = 0; i < 220000; ++i) big << line;
  }
  ChooseMenuItem(kOpen);
  Answer("C:\\big.txt");
  EXPECT_EQ(Status(), "Loading Complete...");
  EXPECT_EQ(Content(Id(kProgressId), "position"), "99");
}

TEST_F(Notepad, ASaveAsThatFailsLeavesTheTextWithItsFile) {
  fs::create_directory(drive / "folder");
  ChooseMenuItem(kOpen);
  Answer("C:\\notes.txt");
  Call("type", {"text=new "});
  Idle();
  ChooseMenuItem(kSaveAs);
  Answer("C:\\folder");
  EXPECT_EQ(Status(), "Cannot save C:\\folder");
  EXPECT_NE(Find("text=Notepad - C:\\notes.txt"), "0") << "the title still names the file";
  Click(Id(kSaveButton));
  EXPECT_EQ(Status(), "Save complete");
  EXPECT_EQ(Bytes("notes.txt"), "new first line\r\nsecond line\r\n");
  EXPECT_TRUE(fs::is_directory(drive / "folder"));
}

TEST_F(Notepad, SavingALinkedFileKeepsTheLink) {
  fs::create_symlink("notes.txt", drive / "linked.txt");
  ChooseMenuItem(kOpen);
  Answer("C:\\linked.txt");
  Call("type", {"text=new "});
  Idle();
  Click(Id(kSaveButton));
  EXPECT_EQ(Status(), "Save complete");
  EXPECT_TRUE(fs::is_symlink(drive / "linked.txt"));
  EXPECT_EQ(Bytes("notes.txt"), "new first line\r\nsecond line\r\n");
}

TEST_F(Notepad, ANameTooLongIsRefusedWithABoxAndNeverCut) {
  // Cut to 255 characters it would name this file.
  const std::string cut = std::string(250, 'n') + ".txt";
  std::ofstream(drive / cut, std::ios::binary) << "another file\r\n";
  const std::string named = "C:\\" + cut + "-and-more";
  Stop();
  Start({named});
  Json boxes = Call("msgboxes")["msgboxes"];
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"].get<std::string>().rfind("Cannot open C:\\nnnn", 0), 0u) << boxes[0]["text"];
  Call("answer", {"hwnd=" + std::to_string(boxes[0]["hwnd"].get<unsigned long>()), "button=OK"});
  Idle();
  EXPECT_EQ(Content(Id(kEditorId)), "");
  EXPECT_NE(Find("text=Notepad - (new text)"), "0") << "no file taken on";
  EXPECT_EQ(Bytes(cut), "another file\r\n");
}

TEST_F(Notepad, ClosingWithUnsavedChangesAsksFirst) {
  Call("type", {"text=unsaved"});
  Idle();
  Call("key", {"key=f4", "mods=[\"alt\"]"});
  Idle();
  AnswerSaveQuestion("Cancel");
  Idle();
  EXPECT_EQ(waitpid(notepad, nullptr, WNOHANG), 0) << "Cancel keeps it running";

  ChooseMenuItem(kAbout);
  const std::string about = Find("text=About Notepad");
  ASSERT_NE(about, "0");
  EXPECT_NE(Find("text=Vistrel Notepad", about), "0");
  Click(Find("text=OK", about));
  EXPECT_EQ(Find("text=About Notepad"), "0");

  Call("key", {"key=f4", "mods=[\"alt\"]"});
  Idle();
  AnswerSaveQuestion("No");
  EXPECT_EQ(testing_support::WaitProgram(notepad), 0);
  notepad = -1;
  EXPECT_FALSE(fs::exists(drive / "NOTEPAD.LOG")) << "no log unless asked for";
}

// File > Exit closes the frame as Alt+F4 does: the client asks first, and
// its Cancel, an answer to WM_CLOSE that leaves out the default, keeps the
// program running.
TEST_F(Notepad, ExitWithUnsavedChangesAsksFirst) {
  Call("type", {"text=unsaved"});
  Idle();
  ChooseMenuItem(kExit);
  AnswerSaveQuestion("Cancel");
  Idle();
  EXPECT_EQ(waitpid(notepad, nullptr, WNOHANG), 0) << "Cancel keeps it running";
  EXPECT_NE(Find("text=Notepad - (new text)"), "0");

  ChooseMenuItem(kExit);
  AnswerSaveQuestion("No");
  EXPECT_EQ(testing_support::WaitProgram(notepad), 0);
  notepad = -1;
}

}  // namespace
