// hello as a person uses it: the lines it shows, and the scroll bar that
// moves them a line, a page or as far as its slider is dragged.
#include "session.h"

namespace examples {
namespace {

constexpr long kLines = 50;
// The lines' colours, one after another: CLR_BLUE, CLR_RED, CLR_DARKGREEN
// and CLR_DARKPINK of the default colour table.
constexpr uint32_t kLineColors[] = {0x0000FF, 0xFF0000, 0x008000, 0x800080};

class ExampleHello : public ExampleSession {
 protected:
  void SetUp() override {
    Start(EXAMPLE_HELLO, "HelloClient");
    bar = Find("id=" + std::to_string(kVertScrollId));
    Json b = Window(bar);
    barCx = b["cx"];
    barCy = b["cy"];
  }

  long Position() { return Call("content", {"hwnd=" + bar})["position"]; }
  long Last() { return Call("content", {"hwnd=" + bar})["last"]; }

  // Which of the lines' colours the top line has (-1: none): the first of
  // them met from the top of the window down.
  int TopLineColor() {
    display::Image shot = Screenshot(client);
    for (int row = 0; row < shot.height; ++row)
      for (int column = 0; column < shot.width; ++column)
        for (int color = 0; color < 4; ++color)
          if (shot.pixels[size_t(row) * shot.width + column] == kLineColors[color]) return color;
    return -1;
  }

  void ClickBar(long y) { Click(bar, barCx / 2, y); }
  long UpArrow() const { return barCy - barCx / 2; }
  long DownArrow() const { return barCx / 2; }
  // Just inside the shaft, below the up arrow and above the down arrow.
  long ShaftTop() const { return barCy - barCx - 4; }
  long ShaftBottom() const { return barCx + 4; }

  std::string bar;
  long barCx = 0, barCy = 0;
};

TEST_F(ExampleHello, ShowsItsTitleAndTheFirstLinesWithTheSliderAtTheTop) {
  EXPECT_EQ(Window(Find("id=1"))["text"], "Hello");
  Json range = Call("content", {"hwnd=" + bar});
  EXPECT_EQ(range["position"], 0);
  EXPECT_EQ(range["first"], 0);
  // As many lines as the window has room for are shown; the slider goes as
  // far as the last line.
  EXPECT_GT(range["last"].get<long>(), 0);
  EXPECT_LT(range["last"].get<long>(), kLines);
  EXPECT_EQ(TopLineColor(), 0);
}

TEST_F(ExampleHello, ArrowsMoveALineAndTheShaftAPage) {
  const long page = kLines - Last();  // the lines in view
  struct Step {
    const char* what;
    long y;
    long position;
  };
  const Step steps[] = {
      {"the down arrow", DownArrow(), 1},
      {"the down arrow again", DownArrow(), 2},
      {"the up arrow", UpArrow(), 1},
      {"the shaft below the slider", ShaftBottom(), 1 + page},
      {"the shaft above the slider", ShaftTop(), 1},
      {"the up arrow", UpArrow(), 0},
      {"the up arrow at the top", UpArrow(), 0},
  };
  for (const Step& step : steps) {
    ClickBar(step.y);
    EXPECT_EQ(Position(), step.position) << step.what;
    EXPECT_EQ(TopLineColor(), step.position % 4) << step.what;
  }
}

TEST_F(ExampleHello, PagesStopAtTheLastLine) {
  const long last = Last();
  for (int i = 0; i < 4; ++i) ClickBar(ShaftBottom());
  EXPECT_EQ(Position(), last);
  EXPECT_EQ(TopLineColor(), last % 4);
  ClickBar(DownArrow());
  EXPECT_EQ(Position(), last) << "the down arrow at the end";
}

TEST_F(ExampleHello, TheLinesFollowTheSliderAsItIsDragged) {
  Call("press", {"hwnd=" + bar, "x=" + std::to_string(barCx / 2), "y=" + std::to_string(ShaftTop())});
  Call("move", {"hwnd=" + bar, "x=" + std::to_string(barCx / 2), "y=" + std::to_string(ShaftTop() - 100)});
  Idle();
  const int whileDragged = TopLineColor();
  Call("release", {"hwnd=" + bar, "x=" + std::to_string(barCx / 2), "y=" + std::to_string(ShaftTop() - 100)});
  Idle();
  const long position = Position();
  EXPECT_GT(position, 0);
  EXPECT_LT(position, Last());
  EXPECT_EQ(whileDragged, position % 4) << "the lines moved before the slider was let go";
  EXPECT_EQ(TopLineColor(), position % 4);
}

}  // namespace
}  // namespace examples
