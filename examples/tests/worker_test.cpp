// worker as a person uses it: Work, Start sets the worker thread going, the
// window shows its progress while it works and stays usable, and the program
// ends cleanly even in the middle of the work.
#include "session.h"

#include <algorithm>
#include <functional>
#include <regex>

namespace examples {
namespace {

constexpr uint32_t kBarColor = 0x008000;  // CLR_DARKGREEN of the default colour table
constexpr const char* kDone = "Done: 20 of 20 steps";

class ExampleWorker : public ExampleSession {
 protected:
  void SetUp() override { Start(EXAMPLE_WORKER, "WorkerClient"); }

  // Work, Start or Work, Exit: clicked without waiting for the program to be
  // idle, which it is not while the worker works.
  void Choose(const std::string& pullDown, bool start) {
    const long cy = Window(pullDown)["cy"];
    Call("click", {"hwnd=" + pullDown, "x=20", "y=" + std::to_string(start ? cy - 12 : 10)});
  }

  // The steps of each "Working: N of 20 steps" the window showed, watched
  // until `enough` holds for them and the text it shows.
  using Enough = std::function<bool(const std::vector<int>& steps, const std::string& text)>;
  std::vector<int> StepsShownUntil(const Enough& enough) {
    std::vector<int> steps;
    const std::regex working("Working: ([0-9]+) of 20 steps");
    EXPECT_TRUE(testing_support::Eventually([&] {
      const std::string text = Text(client);
      std::smatch m;
      if (std::regex_match(text, m, working)) steps.push_back(std::stoi(m[1]));
      return enough(steps, text);
    })) << "last: " << Text(client);
    return steps;
  }

  // The bar's green pixels along the row where it is greenest.
  long BarLength() {
    display::Image shot = Screenshot(client);
    long longest = 0;
    for (int row = 0; row < shot.height; ++row) {
      auto begin = shot.pixels.begin() + row * shot.width;
      longest = std::max<long>(longest, std::count(begin, begin + shot.width, kBarColor));
    }
    return longest;
  }
};

TEST_F(ExampleWorker, StartShowsTheWorkersProgressUntilItIsDone) {
  EXPECT_EQ(Text(client), "Ready: Work, Start sets the worker going.");
  EXPECT_EQ(BarLength(), 0);
  for (int run = 1; run <= 2; ++run) {
    Choose(OpenMenu(12), true);
    std::vector<int> steps = StepsShownUntil([](const std::vector<int>&, const std::string& text) { return text == kDone; });
    ASSERT_FALSE(steps.empty()) << "run " << run << ": no progress was shown before the end";
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << "run " << run << ": progress never goes back";
    Idle();
    EXPECT_EQ(BarLength(), Window(client)["cx"].get<long>() - 40) << "run " << run << ": the bar is full";
  }
}

TEST_F(ExampleWorker, ExitInTheMiddleOfTheWorkEndsTheProgramCleanly) {
  Choose(OpenMenu(12), true);
  StepsShownUntil([](const std::vector<int>& steps, const std::string&) { return !steps.empty() && steps.back() >= 2; });
  // The window answers while the worker works: its menu opens.
  const std::string pullDown = OpenMenu(12);
  EXPECT_EQ(Text(client).rfind("Working: ", 0), 0u) << Text(client);
  Choose(pullDown, false);
  EXPECT_EQ(WaitForExit(), 0) << Errors();
}

}  // namespace
}  // namespace examples
