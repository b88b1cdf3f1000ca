// clock as a person uses it: the time it shows every second, and the menu it
// makes at run time to show it in 12 or 24 hours, or to end.
#include "session.h"

#include <regex>

namespace examples {
namespace {

// The pull-down's items from its top: 12-hour, 24-hour, a separator, Exit.
constexpr long k12Hour = 12, k24Hour = 34;

class ExampleClock : public ExampleSession {
 protected:
  void StartAt(const std::string& clock) { Start(EXAMPLE_CLOCK, "ClockClient", {"OS2_CLOCK=" + clock}); }
};

TEST_F(ExampleClock, ShowsTheTimeIn24HoursAndPaintsIt) {
  StartAt("1996-05-01 14:05:09.37");
  EXPECT_EQ(Window(Find("id=1"))["text"], "Clock");
  EXPECT_EQ(Text(client), "14:05:09");
  // The digits are drawn in CLR_DARKBLUE of the default colour table.
  display::Image shot = Screenshot(client);
  EXPECT_GT(std::count(shot.pixels.begin(), shot.pixels.end(), 0x000080u), 100);
}

TEST_F(ExampleClock, TheMenuMadeAtRunTimeSwitchesBetween12And24Hours) {
  struct Case {
    const char* clock;
    const char* in24;
    const char* in12;
  };
  const Case cases[] = {{"1996-05-01 14:05:09.37", "14:05:09", "2:05:09 PM"},
                        {"1996-05-01 00:30:00.00", "00:30:00", "12:30:00 AM"},
                        {"1996-05-01 12:00:59.99", "12:00:59", "12:00:59 PM"},
                        {"1996-05-01 09:59:00.00", "09:59:00", "9:59:00 AM"}};
  for (const Case& c : cases) {
    StartAt(c.clock);
    ChooseFromMenu(12, k12Hour);
    EXPECT_EQ(Text(client), c.in12) << c.clock;
    ChooseFromMenu(12, k24Hour);
    EXPECT_EQ(Text(client), c.in24) << c.clock;
    End();
  }
}

TEST_F(ExampleClock, TheTimerShowsTheTimeAgainEverySecond) {
  Start(EXAMPLE_CLOCK, "ClockClient");  // the real clock
  const std::string first = Text(client);
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))) << first;
  EXPECT_TRUE(testing_support::Eventually([&] { return Text(client) != first; })) << "still " << first;
}

TEST_F(ExampleClock, ExitInTheMenuEndsTheProgram) {
  StartAt("1996-05-01 14:05:09.37");
  const std::string pullDown = OpenMenu(12);
  Call("click", {"hwnd=" + pullDown, "x=20", "y=10"});  // its last item
  EXPECT_EQ(WaitForExit(), 0) << Errors();
}

}  // namespace
}  // namespace examples
