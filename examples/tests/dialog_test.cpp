// dialog as a person uses it: File, Order... opens the order dialog, whose
// choices the window shows and the program prints once OK takes them.
#include "session.h"

namespace examples {
namespace {

// Works the order dialog with clicks and keys and compares the controls, the client's text and the
// printed lines with what is expected. SetUp starts a new program for each test, so no order
// carries over from one to the next. The helpers look a control up by id at every use, because
// each opening of the dialog makes new windows. Printed output is compared only after WaitForExit,
// when the program has finished writing.
constexpr unsigned long kName = 101, kSmall = 102, kMedium = 103, kLarge = 104, kDrinks = 105, kMilk = 106, kOk = 1,
                        kCancel = 2;
constexpr const char* kNoOrder = "No order yet: File, Order... takes one.";

class ExampleDialog : public ExampleSession {
 protected:
  void SetUp() override { Start(EXAMPLE_DIALOG, "DialogClient"); }

  // The order dialog's frame; 0 while it is closed.
  unsigned long OrderDialog() { return Call("find", {"text=Order a drink"})["hwnd"]; }
  // The search is confined to the dialog because ids repeat between windows: 1 is the OK button
  // here and also the main frame.
  std::string Item(unsigned long id) {
    return std::to_string(Call("find", {"id=" + std::to_string(id), "under=" + std::to_string(OrderDialog())})["hwnd"].get<unsigned long>());
  }
  bool Checked(unsigned long id) { return Call("content", {"hwnd=" + Item(id)})["checked"]; }
  void Press(unsigned long id) {
    Call("click", {"hwnd=" + Item(id)});
    Idle();
  }
  // Clicks 10 pixels into the matching row at half its height. A name that matches no row clicks
  // nothing.
  void ChooseDrink(const std::string& drink) {
    const std::string list = Item(kDrinks);
    const Json rows = Call("content", {"hwnd=" + list})["items"];
    for (const Json& row : rows)
      if (row["text"] == drink) Click(list, row["x"].get<long>() + 10, row["y"].get<long>() + row["cy"].get<long>() / 2);
  }
  void OpenWithCtrlO() {
    Call("key", {"key=o", R"(mods=["ctrl"])"});
    Idle();
    // ASSERT leaves only this function, which must return void for it; the calling test goes on to
    // its next step.
    ASSERT_NE(OrderDialog(), 0ul) << "Ctrl+O opened the dialog";
  }
  void Type(const std::string& text) {
    Call("type", {"text=" + text});
    Idle();
  }
  // Milk is toggled rather than set, so this fits a program without an earlier order; a second
  // call would take the milk off again.
  void OrderAnnasCoffee() {
    OpenWithCtrlO();
    Type("Anna");
    Press(kLarge);
    ChooseDrink("Cappuccino");
    Press(kMilk);
    Press(kOk);
  }
};

TEST_F(ExampleDialog, TheMenuOpensTheDialogSetUpForAFirstOrder) {
  EXPECT_EQ(Text(client), kNoOrder);
  // The first 12 is the distance along the menu bar, the second the distance below the pull-down's
  // top edge.
  ChooseFromMenu(12, 12);  // File, Order...
  ASSERT_NE(OrderDialog(), 0ul);
  EXPECT_EQ(Text(Item(kName)), "");
  EXPECT_TRUE(Window(Item(kName))["focus"]);
  // Medium comes from the size set in WM_CREATE; the other controls show the zeroed rest of the
  // order.
  EXPECT_EQ((std::vector<bool>{Checked(kSmall), Checked(kMedium), Checked(kLarge), Checked(kMilk)}),
            (std::vector<bool>{false, true, false, false}));
  Json drinks = Call("content", {"hwnd=" + Item(kDrinks)});
  std::vector<std::string> names;
  for (const Json& row : drinks["items"]) names.push_back(row["text"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Espresso", "Cappuccino", "Tea", "Cocoa"}));
  EXPECT_EQ(drinks["selected"], Json::array({0}));
  // Esc has to act like Cancel: the dialog closes and the client's text stays.
  Call("key", {"key=esc"});
  Idle();
  EXPECT_EQ(OrderDialog(), 0ul);
  EXPECT_EQ(Text(client), kNoOrder);
}

TEST_F(ExampleDialog, OkShowsTheOrderInTheWindowAndPrintsIt) {
  OrderAnnasCoffee();
  EXPECT_EQ(OrderDialog(), 0ul);
  EXPECT_EQ(Text(client), "Anna: large Cappuccino with milk");
  Call("key", {"key=f3"});  // File, Exit
  EXPECT_EQ(WaitForExit(), 0) << Errors();
  EXPECT_EQ(Output(), "Anna: large Cappuccino with milk\n");
}

TEST_F(ExampleDialog, TheDialogOpensWithTheLastOrderAndCancelKeepsIt) {
  OrderAnnasCoffee();
  OpenWithCtrlO();
  EXPECT_EQ(Text(Item(kName)), "Anna");
  EXPECT_EQ((std::vector<bool>{Checked(kSmall), Checked(kMedium), Checked(kLarge), Checked(kMilk)}),
            (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(Call("content", {"hwnd=" + Item(kDrinks)})["selected"], Json::array({1}));
  // Moves the cursor behind the name, so the typed letter changes it to "Annaa". With Small
  // pressed too, both the name and the size differ from the stored order when Cancel comes.
  Call("key", {"key=end"});
  Type("a");
  Press(kSmall);
  Press(kCancel);
  EXPECT_EQ(Text(client), "Anna: large Cappuccino with milk");
  // The client's text alone would not show a changed ORDER; opening the dialog again reads the
  // stored one back.
  OpenWithCtrlO();
  EXPECT_EQ(Text(Item(kName)), "Anna");
  EXPECT_TRUE(Checked(kLarge));
  Press(kCancel);
  Call("key", {"key=f3"});
  EXPECT_EQ(WaitForExit(), 0) << Errors();
  // The dialog was opened three times, yet one line is printed, since only OK prints.
  EXPECT_EQ(Output(), "Anna: large Cappuccino with milk\n");
}

TEST_F(ExampleDialog, OkWithoutANameSaysSoAndKeepsTheDialogOpen) {
  // The blanks get past a plain test for an empty string, so they check that TakeOrder skips
  // leading blanks.
  for (const char* name : {"", "   "}) {
    OpenWithCtrlO();
    Type(name);
    Press(kOk);
    Json boxes = Call("msgboxes")["msgboxes"];
    ASSERT_EQ(boxes.size(), 1u) << "name \"" << name << "\"";
    EXPECT_EQ(boxes[0]["text"], "Please give the name the order is for.");
    Call("answer", {"hwnd=" + std::to_string(boxes[0]["hwnd"].get<unsigned long>()), "button=OK"});
    Idle();
    ASSERT_NE(OrderDialog(), 0ul) << "the dialog stays";
    EXPECT_TRUE(Window(Item(kName))["focus"]) << "back at the name";
    // Closes the dialog so that the next name starts from a newly opened one.
    Press(kCancel);
    EXPECT_EQ(Text(client), kNoOrder);
  }
  Call("key", {"key=f3"});
  EXPECT_EQ(WaitForExit(), 0) << Errors();
  // Neither the refused OK nor the Cancel may print anything.
  EXPECT_EQ(Output(), "");
}

}  // namespace
}  // namespace examples
