// The dialog as a person sees it: its controls, the defaults it starts with,
// help, and the ways out.
#include "session.h"

#include <fstream>

namespace e2e {
namespace {

using Dialog = InstallerSession;

TEST_F(Dialog, ShowsItsControlsWithTheirTexts) {
  StartOnMedium();
  struct Control {
    unsigned long id;
    const char* className;
    const char* text;
  } controls[] = {
      {1, "WC_BUTTON", "Close"},
      {998, "WC_BUTTON", "Help"},
      {101, "WC_STATIC", "Quorvane"},
      {118, "WC_STATIC", "Orbitane Suite"},
      {104, "WC_STATIC", "Quorvane Software"},
      {117, "WC_STATIC", "Installation"},
      {102, "WC_STATIC", "V2.1b(Build 402)"},
      {103, "WC_STATIC", ""},
      {105, "WC_STATIC", ""},
      {108, "WC_STATIC", "Source directory:"},
      {109, "WC_ENTRYFIELD", "D:\\"},
      {111, "WC_STATIC", "Target directory:"},
      {110, "WC_ENTRYFIELD", "C:\\Quorvane\\"},
      {112, "WC_STATIC", "Select Application(s) to install:"},
      {113, "WC_CONTAINER", ""},
      {114, "WC_BUTTON", "Install"},
      {116, "WC_STATIC", "Status:"},
      {115, "WC_MLE", ""},
  };
  for (const Control& control : controls) {
    Json w = Window(control.id);
    ASSERT_TRUE(w.is_object()) << control.id;
    EXPECT_EQ(w["class"], control.className) << control.id;
    EXPECT_EQ(w["text"], control.text) << control.id;
    EXPECT_EQ(w["visible"], true) << control.id;
    EXPECT_EQ(w["enabled"], true) << control.id;
  }
  EXPECT_EQ(Window(109)["focus"], true) << "the source field has the focus";
  EXPECT_EQ(Window(100)["text"], "") << "no title text";

  Json cnr = Call("content", {"hwnd=" + Hwnd(113)});
  EXPECT_EQ(cnr["columns"], Json::parse(R"(["Application", "Description", "Size"])"));
  std::vector<std::vector<std::string>> rows;
  for (const Json& record : cnr["records"]) {
    rows.push_back(record["texts"].get<std::vector<std::string>>());
    EXPECT_EQ(record["selected"], false);
  }
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"Orbinews", "Usenet news reader", "1.2 MB"},
                                                          {"Orbimail", "Mail client", "900 KB"},
                                                          {"Orbiftp", "FTP client", "800 KB"}}));
  EXPECT_EQ(Close(), 0);
}

TEST_F(Dialog, TheSourceIsWhereItStartedAndTheTargetOnTheBootDrive) {
  // A subdirectory of the medium's drive, and a system booted from E:.
  MakeMedium({"Disks\\Suite 2.1", {}});
  fs::create_directories(dir.path() / "e");
  Start({"OS2_DRIVES=C=" + c.string() + ";D=" + d.string() + ";E=" + (dir.path() / "e").string(), "OS2_BOOTDRIVE=E"});
  EXPECT_EQ(Text(109), "D:\\Disks\\Suite 2.1");
  EXPECT_EQ(Text(110), "E:\\Quorvane\\");
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(Log(), std::string(kPrefix) + "Log Open\r\n" + kPrefix + "Log Started\r\n" + kPrefix +
                       "Default Source:D:\\Disks\\Suite 2.1\r\n" + kPrefix + "Default Target:E:\\Quorvane\\\r\n" +
                       kPrefix + "Log Closed\r\n");
}

TEST_F(Dialog, TheEntryFieldsTakeTwoHundredAndFiftySixCharacters) {
  StartOnMedium();
  Click(Hwnd(110));
  Call("key", {"key=end"});
  Call("type", {"text=" + std::string(300, 'x')});
  Idle();
  EXPECT_EQ(Text(110).size(), 256u);
  EXPECT_EQ(Close(), 0);
}

TEST_F(Dialog, HelpAndF1ShowPanel100) {
  StartOnMedium();
  Click(Hwnd(998));
  std::string help = std::to_string(Call("find", {"text=Installing the Orbitane Suite"})["hwnd"].get<unsigned long>());
  ASSERT_NE(help, "0") << "the help window shows the panel's title";
  std::string text = Call("content", {"hwnd=" + std::to_string(
                                          Call("find", {"class=WC_MLE", "under=" + help})["hwnd"].get<unsigned long>())})["text"];
  EXPECT_EQ(text.rfind("Type the directory that holds the installation files", 0), 0u) << text;
  // Closed, then asked for again with F1 from the source field.
  Call("key", {"key=f4", "mods=[\"alt\"]"});
  Idle();
  EXPECT_EQ(Call("find", {"text=Installing the Orbitane Suite"})["hwnd"], 0) << "the help window closed";
  Click(Hwnd(109));
  Call("key", {"key=f1"});
  Idle();
  EXPECT_NE(Call("find", {"text=Installing the Orbitane Suite"})["hwnd"], 0);
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(Dialog, HelpWithoutTheLibraryIsAMessageNotACrash) {
  MakeMedium();
  fs::remove(medium / "orbitane.hlp");
  Start();
  Click(Hwnd(998));
  Json boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"], "The help library orbitane.hlp was not found.");
  Call("answer", {"hwnd=" + std::to_string(boxes[0]["hwnd"].get<unsigned long>()), "button=OK"});
  Idle();
  EXPECT_EQ(Close(), 0);
}

// The system menu's Close ends the program as the Close button does: the
// log is closed and the exit code is 0.
TEST_F(Dialog, TheSystemMenusCloseEqualsTheCloseButton) {
  StartOnMedium();
  Click(Hwnd(0x8002));  // the system menu's button
  Json windows = Call("windows")["windows"];
  std::string pullDown;
  for (const Json& w : windows)
    if (w["class"] == "WC_MENU" && w["visible"] == true) pullDown = std::to_string(w["hwnd"].get<unsigned long>());
  ASSERT_FALSE(pullDown.empty()) << "the system menu opened";
  Call("click", {"hwnd=" + pullDown, "x=40", "y=10"});  // its last item: Close
  EXPECT_EQ(WaitForExit(), 0);
  std::string log = Log();
  EXPECT_TRUE(log.ends_with(std::string("\r\n") + kPrefix + "Log Closed\r\n")) << log;
}

}  // namespace
}  // namespace e2e
