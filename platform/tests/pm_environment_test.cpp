// Screen size and display backend from the environment, each in a fresh
// process of this test program, since the window manager reads them once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct ChildRun {
  int status;
  std::string output;
};

ChildRun RunSystemValuesTest(const std::string& environment) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string command = "env " + environment + " '" + self +
                        "' --gtest_filter=Geometry.SystemValuesAndTheDesktop 2>&1";
  ChildRun run{-1, ""};
  FILE* child = popen(command.c_str(), "r");
  if (!child) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, child)) run.output += buffer;
  run.status = pclose(child);
  return run;
}

TEST(Environment, ScreenSizeAndBackendComeFromTheEnvironment) {
  struct Case {
    const char* environment;
    const char* message;  // expected on standard error, or empty
  } const cases[] = {
      {"OS2_SCREEN=640x480", ""},
      {"OS2_SCREEN=huge", "OS2_SCREEN=huge: expected WIDTHxHEIGHT"},
      {"OS2_DISPLAY=headless", ""},
      {"OS2_DISPLAY=nonesuch", "OS2_DISPLAY=nonesuch: no such display backend in this build, using headless"},
  };
  for (const Case& c : cases) {
    ChildRun run = RunSystemValuesTest(c.environment);
    EXPECT_EQ(run.status, 0) << c.environment << "\n" << run.output;
    if (*c.message)
      EXPECT_NE(run.output.find(c.message), std::string::npos) << c.environment << "\n" << run.output;
    else
      EXPECT_EQ(run.output.find("OS2_"), std::string::npos) << c.environment << "\n" << run.output;
  }
}

}  // namespace
