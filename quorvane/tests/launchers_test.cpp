#include <quorvane/launchers.h>

#include <platform/dos.h>

#include <gtest/gtest.h>
#include <testing/tempdir.h>
#include <testing/tempdrives.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LauncherTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(drives.Host('C', "suite/install"));
    ASSERT_EQ(DosSetCurrentDir("C:\\suite\\install"), NO_ERROR);
  }
  // Puts the recorder where a program is looked for; its host path.
  std::string Install(const std::string& below) {
    std::string host = drives.Host('C', below);
    fs::create_directories(fs::path(host).parent_path());
    fs::copy_file(ARG_RECORDER, host, fs::copy_options::overwrite_existing);
    return host;
  }
  // Lets the started recorder go on and gives its parameters.
  static std::vector<std::string> Parameters(const std::string& program) {
    std::ofstream(program + ".go").close();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(program + ".args") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string bytes = testing_support::FileBytes(program + ".args");
    std::vector<std::string> parameters;
    for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
      parameters.push_back(bytes.substr(start, end - start));
    return parameters;
  }

  testing_support::TempDrives drives{"C"};
};

TEST_F(LauncherTest, EachLauncherStartsItsProgramWithTheArgumentAsItsOneParameter) {
  struct Case {
    int (*launch)(const char*);
    const char* place;  // below C:, beside the current directory
  };
  const Case cases[] = {
      {DoAppFTP, "suite/ftp/ftp.exe"},       {DoAppGopher, "suite/gopher/gopher.exe"},
      {DoAppPing, "suite/tools/ping.exe"},   {DoAppNews, "suite/news/news.exe"},
      {DoAppMail, "suite/mail/mail.exe"},    {DoAppExplorer, "suite/install/explore.exe"},
  };
  for (const Case& k : cases) {
    std::string program = Install(k.place);
    EXPECT_EQ(k.launch("ftp.example.org"), 0) << k.place;
    EXPECT_EQ(Parameters(program), std::vector<std::string>({"ftp.example.org"})) << k.place;
  }
}

TEST_F(LauncherTest, LauncherDoesNotWaitForTheProgram) {
  std::string program = Install("suite/tools/ping.exe");
  EXPECT_EQ(DoAppPing("host"), 0);
  // The program waits for its go; had the launcher waited, it would be done.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(program + ".args"));
  EXPECT_EQ(Parameters(program), std::vector<std::string>({"host"}));
}

TEST_F(LauncherTest, NoCharacterOfTheArgumentChangesWhatRuns) {
  std::string program = Install("suite/tools/ping.exe");
  const std::string argument = "a & b ; c | d $HOME \"quoted\" 'single' `touch tick` $(touch dollar) > redirected";
  EXPECT_EQ(DoAppPing(argument.c_str()), 0);
  EXPECT_EQ(Parameters(program), std::vector<std::string>({argument}));
  for (const char* planted : {"tick", "dollar", "redirected", "b", "c", "d"})
    for (const char* dir : {"suite/install", "suite/tools", ""})
      EXPECT_FALSE(fs::exists(drives.Host('C', std::string(dir) + "/" + planted))) << dir << "/" << planted;
}

TEST_F(LauncherTest, EmptyArgumentStartsTheProgramWithoutParameters) {
  std::string program = Install("suite/tools/ping.exe");
  EXPECT_EQ(DoAppPing(""), 0);
  EXPECT_EQ(Parameters(program), std::vector<std::string>());
}

TEST_F(LauncherTest, ProgramsMayBeMappedToHostPrograms) {
  std::string host = Install("elsewhere/recorder");  // not where the launcher looks
  drives.SetEnv("OS2_EXEMAP", "explore.exe=" + host);
  EXPECT_EQ(DoAppExplorer("http://example.org/"), 0);
  EXPECT_EQ(Parameters(host), std::vector<std::string>({"http://example.org/"}));
}

TEST_F(LauncherTest, MissingProgramStartsNothingAndFails) {
  EXPECT_NE(DoAppNews("x"), 0);
  EXPECT_NE(DoAppMail(""), 0);
  EXPECT_NE(DoAppExplorer("x"), 0);
}

}  // namespace
