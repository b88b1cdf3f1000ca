#include "session.h"

#include <testing/pmctl.h>
#include <testing/process.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace e2e {

const std::vector<Answer> kLeaveConfigSys = {{"Would you like your CONFIG.SYS", "No"}, {"You will need to add", "OK"}};
const std::vector<Answer> kChangeConfigSys = {{"Would you like your CONFIG.SYS", "Yes"}, {"Changes have been made", "OK"}};

void InstallerSession::TearDown() {
  if (installer > 0) {
    kill(installer, SIGKILL);
    testing_support::WaitProgram(installer);
  }
}

void InstallerSession::MakeMedium(const MediumOptions& options) {
  fs::create_directories(c);
  medium = options.below.empty() ? d : d / options.below;
  fs::create_directories(medium);
  std::vector<std::string> args{MKMEDIUM, medium.string(), "--install", INSTALLER};
  args.insert(args.end(), options.mkmediumArgs.begin(), options.mkmediumArgs.end());
  testing_support::ProgramResult made = testing_support::RunProgram("/usr/bin/python3", args);
  ASSERT_EQ(made.exitCode, 0) << made.output;
}

void InstallerSession::Start(const std::vector<std::string>& environment) {
  // The host the suite is installed on: the suite's viewer beside its other
  // programs along the PATH, and an editor that the system editor's name
  // is mapped to.
  fs::path editor = dir.path() / "editor";
  std::ofstream(editor) << "#!/bin/sh\n";
  fs::permissions(editor, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  std::vector<std::string> env{"PATH=" + fs::path(VIEWER).parent_path().string() + ":" + (path ? path : "/usr/bin:/bin"),
                               "OS2_EXEMAP=e.exe=" + editor.string(),
                               "OS2_DRIVES=C=" + c.string() + ";D=" + d.string(),
                               "OS2_BOOTDRIVE=C",
                               "OS2_DISPLAY=headless",
                               "OS2_AUTOMATION=" + socket,
                               "OS2_CLOCK=" + std::string(kClock),
                               "OS2_DESKTOP=" + desktop.string(),
                               "OS2_SEMDIR=" + (dir.path() / "sem").string(),
                               "XDG_DATA_HOME=" + dataHome.string(),
                               "XDG_CONFIG_HOME=" + (dir.path() / "config").string()};
  // The test's own settings take the place of those above.
  for (const std::string& setting : environment) {
    std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env.push_back(setting);
  }
  // The installer is started in the medium's directory, as a person starts it.
  fs::path before = fs::current_path();
  fs::current_path(medium);
  installer = testing_support::StartProgram((medium / "install").string(), {}, env);
  fs::current_path(before);
  ASSERT_GT(installer, 0);
  ASSERT_TRUE(Call("idle", {}, "10")["idle"]);
}

Json InstallerSession::Call(const std::string& op, const std::vector<std::string>& fields, const std::string& wait) {
  return testing_support::PmctlCall(PMCTL, socket, op, fields, wait);
}

void InstallerSession::Idle() { EXPECT_TRUE(Call("idle")["idle"]); }

std::string InstallerSession::Hwnd(unsigned long id) {
  return std::to_string(Call("find", {"id=" + std::to_string(id)})["hwnd"].get<unsigned long>());
}

std::string InstallerSession::Text(unsigned long id) {
  Json reply = Call("content", {"hwnd=" + Hwnd(id)});
  return reply["text"].is_string() ? reply["text"].get<std::string>() : std::string();
}

Json InstallerSession::Window(unsigned long id) {
  return testing_support::WindowEntry(Call("windows")["windows"], std::stoul(Hwnd(id)));
}

Json InstallerSession::Records() { return Call("content", {"hwnd=" + Hwnd(113)})["records"]; }

void InstallerSession::Click(const std::string& hwnd, const std::vector<std::string>& at) {
  std::vector<std::string> fields{"hwnd=" + hwnd};
  fields.insert(fields.end(), at.begin(), at.end());
  Call("click", fields);
  Idle();
}

void InstallerSession::Press(const std::string& hwnd) { Call("click", {"hwnd=" + hwnd}); }

void InstallerSession::SetTarget(const std::string& target) {
  Click(Hwnd(110));
  Call("key", {"key=end"});
  for (size_t i = Text(110).size(); i > 0; --i) Call("key", {"key=backspace"});
  Call("type", {"text=" + target});
  Idle();
  ASSERT_EQ(Text(110), target);
}

void InstallerSession::Select(const std::vector<std::string>& applications) {
  const std::string container = Hwnd(113);
  for (const Json& record : Records())
    if (std::find(applications.begin(), applications.end(), record["texts"][0].get<std::string>()) !=
        applications.end())
      Click(container, {"x=40", "y=" + std::to_string(record["y"].get<long>() + record["cy"].get<long>() / 2)});
}

bool InstallerSession::Eventually(const std::function<bool()>& condition) {
  return testing_support::Eventually(condition);
}

std::vector<std::string> InstallerSession::Install(const std::vector<Answer>& answers) {
  std::vector<std::string> seen;
  // While a run is under way its thread does not wait for messages, so
  // the program is not idle: the run is watched, not waited for.
  Press(Hwnd(114));
  EXPECT_TRUE(Eventually([&] { return Window(114)["enabled"] == false; })) << "the run started";
  std::vector<unsigned long> answered;  // boxes may stay listed a moment after their answer
  bool ended = Eventually([&] {
    Json boxes = MessageBoxes();
    auto open = std::find_if(boxes.begin(), boxes.end(), [&](const Json& box) {
      return std::find(answered.begin(), answered.end(), box["hwnd"].get<unsigned long>()) == answered.end();
    });
    if (open == boxes.end()) return boxes.empty() && Window(114)["enabled"] == true;
    const Json& box = *open;
    std::string text = box["text"];
    seen.push_back(text);
    auto rule = std::find_if(answers.begin(), answers.end(),
                             [&](const Answer& a) { return text.rfind(a.textStart, 0) == 0; });
    std::string button = rule != answers.end() ? rule->button : box["buttons"][0].get<std::string>();
    EXPECT_NE(rule, answers.end()) << "an unexpected box: " << text;
    answered.push_back(box["hwnd"].get<unsigned long>());
    Call("answer", {"hwnd=" + std::to_string(answered.back()), "button=" + button});
    return false;
  });
  EXPECT_TRUE(ended) << "the run did not end; status:\n" << Status();
  return seen;
}

int InstallerSession::Close() {
  Press(Hwnd(1));
  return WaitForExit();
}

int InstallerSession::WaitForExit() {
  int code = testing_support::WaitProgramEnd(installer);
  if (installer > 0) ADD_FAILURE() << "the installer did not end";
  return code;
}

std::string InstallerSession::Bytes(const fs::path& path) const { return testing_support::FileBytes(path); }

std::vector<std::string> InstallerSession::Tree(const fs::path& directory) const {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(directory, ec); it != fs::recursive_directory_iterator(); ++it)
    if (!it->is_directory()) files.push_back(fs::relative(it->path(), directory).string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace e2e
