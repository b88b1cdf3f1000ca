// The entry field edited as a person does it, with the keyboard, the mouse
// and the clipboard, and as a program does it, with its messages.
#include "pm_fixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

struct Notice {
  USHORT id;
  USHORT code;
  bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Notice& n) { return out << "{" << n.id << ", " << n.code << "}"; }

class EntryFieldTest : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    owner = Create(HWND_DESKTOP, 50, 50, 400, 200);
    Handle(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_CONTROL) notices.push_back({USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1))});
      if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == EN_OVERFLOW && raiseLimitTo)
        WinSendMsg(HWND(LONGFROMMP(mp2)), EM_SETTEXTLIMIT, MPFROMLONG(raiseLimitTo), nullptr);
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
  }
  HWND Field(ULONG id, LONG y, PCSZ text, ULONG style = ES_MARGIN | ES_AUTOSCROLL, LONG cx = 300) {
    return WinCreateWindow(owner, WC_ENTRYFIELD, text, WS_VISIBLE | style, 10, y, cx, 24, owner, HWND_TOP, id,
                           nullptr, nullptr);
  }
  static std::string Text(HWND field) {
    char buffer[300];
    WinQueryWindowText(field, sizeof buffer, buffer);
    return buffer;
  }
  static std::pair<SHORT, SHORT> Selection(HWND field) {
    MRESULT r = WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr);
    return {SHORT1FROMMR(r), SHORT2FROMMR(r)};
  }
  // Where, in the field, the text's character at index begins.
  static LONG XOf(HWND field, const std::string& text, LONG index) {
    HPS hps = WinGetPS(field);
    LONG x = 4 + GpiQueryTextWidth(hps, index, text.c_str());  // the margin
    WinReleasePS(hps);
    return x;
  }
  size_t Count(USHORT code) const {
    return std::count_if(notices.begin(), notices.end(), [&](const Notice& n) { return n.code == code; });
  }

  HWND owner = NULLHANDLE;
  std::vector<Notice> notices;
  ULONG raiseLimitTo = 0;
};

// Text of disabled controls is grey; an entry field with a margin is sunken
// into its dialog.
TEST_F(EntryFieldTest, DisabledControlsGreyTheirTextAndFieldsAreSunken) {
  ASSERT_TRUE(pmtest::UseTestFonts());
  constexpr uint32_t kBlack = 0x000000, kGrey = 0x6E6B66;
  struct Case {
    PCSZ cls;
    ULONG style;
    LONG textWidth;  // the part that holds text only, left of any scroll bar
  } cases[] = {{WC_ENTRYFIELD, 0, 200}, {WC_LISTBOX, 0, 180}, {WC_MLE, 0, 200}};
  for (const Case& c : cases) {
    HWND control = WinCreateWindow(owner, c.cls, "Orbitane", WS_VISIBLE | c.style, 10, 10, 200, 60, owner, HWND_TOP,
                                   30, nullptr, nullptr);
    WinSendMsg(control, LM_INSERTITEM, MPFROMLONG(USHORT(LIT_END)), MPFROMP("Orbitane"));
    auto count = [&](uint32_t color) {
      EXPECT_TRUE(pmtest::WaitIdle());
      int n = 0;
      for (LONG y = 1; y < 59; ++y)
        for (LONG x = 1; x < c.textWidth; ++x) n += pmtest::WindowPixel(control, x, y) == color;
      return n;
    };
    // The same text in another colour: every pixel the text covers wholly
    // turns from black to grey.
    int black = count(kBlack);
    EXPECT_GT(black, 10) << c.cls;
    EXPECT_EQ(count(kGrey), 0) << c.cls;
    WinEnableWindow(control, FALSE);
    EXPECT_EQ(count(kBlack), 0) << c.cls << " disabled";
    EXPECT_EQ(count(kGrey), black) << c.cls << " disabled";
    WinDestroyWindow(control);
  }
  HWND field = Field(31, 100, "x");
  ASSERT_TRUE(pmtest::WaitIdle());
  RECTL r;
  WinQueryWindowRect(field, &r);
  EXPECT_EQ(pmtest::WindowPixel(field, 0, r.yTop - 1), kGrey) << "dark at the top left";
  EXPECT_EQ(pmtest::WindowPixel(field, r.xRight - 1, 0), 0xFFFFFFu) << "light at the bottom right";
  EXPECT_EQ(pmtest::WindowPixel(field, 1, r.yTop - 2), 0x404040u) << "and darker inside";
}

// With ES_MARGIN the rectangle a program gives is where the text goes: the
// window, border and margin, lies round it, at creation and whenever the
// field is moved or sized, and that window is what the queries tell.
TEST_F(EntryFieldTest, AMarginPutsTheBorderRoundTheRectangleTheProgramGives) {
  struct Case {
    const char* what;
    ULONG style;
    LONG x, y, cx, cy;  // given to WinSetWindowPos
    ULONG fl;
    std::vector<LONG> window;  // x, y, cx, cy: from WinQueryWindowPos
  } cases[] = {
      {"made", ES_MARGIN, 0, 0, 0, 0, 0, {16, 37, 208, 22}},
      {"moved and sized", ES_MARGIN, 40, 60, 150, 18, SWP_MOVE | SWP_SIZE, {36, 57, 158, 24}},
      {"moved", ES_MARGIN, 40, 60, 0, 0, SWP_MOVE, {36, 57, 208, 22}},
      {"sized", ES_MARGIN, 0, 0, 150, 18, SWP_SIZE, {16, 37, 158, 24}},
      {"placed as it is", ES_MARGIN, 40, 60, 150, 18, SWP_MOVE | SWP_SIZE | SWP_NOADJUST, {40, 60, 150, 18}},
      {"made without margin", 0, 0, 0, 0, 0, 0, {20, 40, 200, 16}},
      {"moved and sized without margin", 0, 40, 60, 150, 18, SWP_MOVE | SWP_SIZE, {40, 60, 150, 18}},
  };
  for (const Case& c : cases) {
    HWND field = WinCreateWindow(owner, WC_ENTRYFIELD, "Q", WS_VISIBLE | c.style, 20, 40, 200, 16, owner, HWND_TOP, 40,
                                 nullptr, nullptr);
    if (c.fl) WinSetWindowPos(field, NULLHANDLE, c.x, c.y, c.cx, c.cy, c.fl);
    SWP swp{};
    WinQueryWindowPos(field, &swp);
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), c.window) << c.what;
    RECTL r;
    WinQueryWindowRect(field, &r);
    EXPECT_EQ((std::vector<LONG>{r.xRight, r.yTop}), (std::vector<LONG>{c.window[2], c.window[3]})) << c.what;
    WinDestroyWindow(field);
  }
}

// A field one line high, as dialogs make them, shows the whole line: the
// rows of ink of "Qgjpy" in it are those of the same text in a field three
// lines high, descenders and all.
TEST_F(EntryFieldTest, AFieldOneLineHighShowsTheWholeLine) {
  ASSERT_TRUE(pmtest::UseTestFonts());
  HPS hps = WinGetPS(owner);
  const LONG line = GpiQueryFontHeight(hps, nullptr, nullptr);
  const LONG width = GpiQueryTextWidth(hps, -1, "Qgjpy");
  WinReleasePS(hps);
  auto inkRows = [&](LONG cy) {
    HWND field = WinCreateWindow(owner, WC_ENTRYFIELD, "Qgjpy", WS_VISIBLE | ES_MARGIN, 20, 60, 120, cy, owner,
                                 HWND_TOP, 41, nullptr, nullptr);
    EXPECT_TRUE(pmtest::WaitIdle());
    RECTL r;
    WinQueryWindowRect(field, &r);
    // Inside the border's two rings, over the text; top row first.
    std::vector<int> rows;
    for (LONG y = r.yTop - 3; y >= 2; --y) {
      int ink = 0;
      for (LONG x = 2; x < 4 + width; ++x) ink += pmtest::WindowPixel(field, x, y) != 0xFFFFFFu;
      if (ink || !rows.empty()) rows.push_back(ink);
    }
    while (!rows.empty() && rows.back() == 0) rows.pop_back();
    WinDestroyWindow(field);
    return rows;
  };
  std::vector<int> tall = inkRows(3 * line);
  ASSERT_GT(tall.size(), size_t(line) * 3 / 4);
  EXPECT_EQ(inkRows(line), tall);
}

TEST_F(EntryFieldTest, TypingStopsAtTheLimitOf32UntilTheProgramRaisesIt) {
  HWND field = Field(1, 10, "");
  WinSetFocus(HWND_DESKTOP, field);
  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  pmtest::TypeText(forty.c_str());
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(field), forty.substr(0, 32));
  EXPECT_EQ(Count(EN_CHANGE), 32u);
  EXPECT_EQ(Count(EN_OVERFLOW), 8u);

  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMLONG(256), nullptr);
  pmtest::TypeText("EF");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(field), forty.substr(0, 32) + "EF");
  // Text set by the program is cut at the limit too.
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMLONG(4), nullptr);
  WinSetWindowText(field, "abcdefgh");
  EXPECT_EQ(Text(field), "abcd");
}

TEST_F(EntryFieldTest, AnOwnerMayRaiseTheLimitWhenToldOfTheOverflow) {
  HWND field = Field(1, 10, "");
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMLONG(2), nullptr);
  raiseLimitTo = 10;
  WinSetFocus(HWND_DESKTOP, field);
  pmtest::TypeText("abcd");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(field), "abcd");
  EXPECT_EQ(Count(EN_OVERFLOW), 1u);
}

TEST_F(EntryFieldTest, KeysMoveSelectAndEdit) {
  struct Case {
    const char* what;
    std::function<void()> keys;
    const char* text;
    std::pair<SHORT, SHORT> selection;
  } cases[] = {
      {"shift-select two, backspace",
       [] {
         pmtest::PressKey(VK_HOME);
         pmtest::PressKey(VK_RIGHT);
         pmtest::PressKey(VK_RIGHT);
         pmtest::PressKeyWith(VK_RIGHT, KC_SHIFT);
         pmtest::PressKeyWith(VK_RIGHT, KC_SHIFT);
         pmtest::PressKey(VK_BACKSPACE);
       },
       "abef", {2, 2}},
      {"select all backwards, type over it",
       [] {
         pmtest::PressKey(VK_END);
         pmtest::PressKeyWith(VK_HOME, KC_SHIFT);
         pmtest::TypeText("x");
       },
       "x", {1, 1}},
      {"delete at the start, backspace at the start does nothing",
       [] {
         pmtest::PressKey(VK_HOME);
         pmtest::PressKey(VK_DELETE);
         pmtest::PressKey(VK_BACKSPACE);
       },
       "bcdef", {0, 0}},
      {"insert in the middle",
       [] {
         pmtest::PressKey(VK_END);
         pmtest::PressKey(VK_LEFT);
         pmtest::TypeText("-");
       },
       "abcde-f", {6, 6}},
      {"overwrite, running off the end",
       [] {
         pmtest::PressKey(VK_INSERT);
         pmtest::PressKey(VK_END);
         pmtest::PressKey(VK_LEFT);
         pmtest::TypeText("XYZ");
       },
       "abcdeXYZ", {8, 8}},
      {"left without shift ends the selection at its start",
       [] {
         pmtest::PressKey(VK_END);
         pmtest::PressKeyWith(VK_LEFT, KC_SHIFT);
         pmtest::PressKeyWith(VK_LEFT, KC_SHIFT);
         pmtest::PressKey(VK_LEFT);
       },
       "abcdef", {4, 4}},
      {"moves stop at both ends",
       [] {
         pmtest::PressKey(VK_HOME);
         pmtest::PressKeyWith(VK_LEFT, KC_SHIFT);
         pmtest::PressKey(VK_END);
         pmtest::PressKey(VK_RIGHT);
         pmtest::PressKey(VK_DELETE);
       },
       "abcdef", {6, 6}},
  };
  for (const Case& c : cases) {
    HWND field = Field(1, 10, "abcdef");
    WinSetFocus(HWND_DESKTOP, field);
    c.keys();
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(Text(field), c.text) << c.what;
    EXPECT_EQ(Selection(field), c.selection) << c.what;
    WinDestroyWindow(field);
  }
}

TEST_F(EntryFieldTest, MouseSelectionTravelsThroughTheClipboardToAnotherField) {
  const std::string source = "hello world";
  HWND from = Field(1, 100, source.c_str());
  HWND to = Field(2, 10, "say ");
  ASSERT_TRUE(pmtest::WaitIdle());
  // Drag from the start of "world" to past the end of the text.
  pmtest::PressButton1(from, XOf(from, source, 6) + 1, 12);
  pmtest::MoveMouse(from, 380, 12);
  pmtest::ReleaseButton1(from, 380, 12);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), from);
  EXPECT_EQ(Selection(from), (std::pair<SHORT, SHORT>{6, 11}));
  // The selection shows in the highlight colour while the field has the focus.
  EXPECT_EQ(pmtest::WindowPixel(from, XOf(from, source, 7), 5), 0x2F6DB5u);
  pmtest::PressKeyWith(VK_INSERT, KC_CTRL);  // copy

  pmtest::Click(to, 290, 12);  // behind the text: the cursor goes to its end
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::WindowPixel(from, XOf(from, source, 7), 5), 0xFFFFFFu);  // hidden without the focus
  pmtest::PressKeyWith(VK_INSERT, KC_SHIFT);  // paste
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(to), "say world");

  // Cut with Shift+Delete; the messages do the same for programs.
  WinSetFocus(HWND_DESKTOP, from);
  pmtest::PressKeyWith(VK_DELETE, KC_SHIFT);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(from), "hello ");
  WinSendMsg(to, EM_SETSEL, MPFROM2SHORT(0, 4), nullptr);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(to, EM_CUT, nullptr, nullptr)));
  EXPECT_EQ(Text(to), "world");
  WinSendMsg(from, EM_SETSEL, MPFROM2SHORT(0, 0), nullptr);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(from, EM_PASTE, nullptr, nullptr)));
  EXPECT_EQ(Text(from), "say hello ");
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(from, EM_COPY, nullptr, nullptr)));  // nothing selected
}

TEST_F(EntryFieldTest, ReadOnlyFieldRefusesTypingButTakesTheProgramsText) {
  HWND field = Field(1, 10, "status", ES_READONLY);
  WinSetFocus(HWND_DESKTOP, field);
  pmtest::TypeText("xy");
  pmtest::PressKey(VK_END);
  pmtest::PressKey(VK_BACKSPACE);
  pmtest::PressKeyWith(VK_HOME, KC_SHIFT);
  pmtest::PressKey(VK_DELETE);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(field), "status");
  EXPECT_EQ(Selection(field), (std::pair<SHORT, SHORT>{0, 6}));  // moving and selecting still work
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(field, EM_CUT, nullptr, nullptr)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(field, EM_CLEAR, nullptr, nullptr)));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(field, EM_COPY, nullptr, nullptr)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(field, EM_PASTE, nullptr, nullptr)));
  EXPECT_EQ(Text(field), "status");

  EXPECT_TRUE(WinSetWindowText(field, "Loading..."));
  EXPECT_EQ(Text(field), "Loading...");
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(field, EM_QUERYREADONLY, nullptr, nullptr)));
  WinSendMsg(field, EM_SETREADONLY, MPFROMLONG(FALSE), nullptr);
  pmtest::PressKey(VK_END);
  pmtest::TypeText("!");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(field), "Loading...!");
}

TEST_F(EntryFieldTest, OwnerHearsOfFocusAndChanges) {
  HWND first = Field(1, 100, "");
  HWND second = Field(2, 10, "");
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(first, EM_QUERYCHANGED, nullptr, nullptr)));
  notices.clear();
  WinSetFocus(HWND_DESKTOP, first);
  pmtest::TypeText("a");
  ASSERT_TRUE(pmtest::WaitIdle());
  WinSetFocus(HWND_DESKTOP, second);
  WinSetWindowText(second, "b");
  EXPECT_EQ(notices, (std::vector<Notice>{{1, EN_SETFOCUS}, {1, EN_CHANGE}, {1, EN_KILLFOCUS}, {2, EN_SETFOCUS},
                                          {2, EN_CHANGE}}));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(first, EM_QUERYCHANGED, nullptr, nullptr)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(first, EM_QUERYCHANGED, nullptr, nullptr)));  // asked: reset
}

TEST_F(EntryFieldTest, LongTextScrollsToKeepTheCursorInView) {
  HWND field = Field(1, 10, "", ES_MARGIN | ES_AUTOSCROLL, 80);
  WinSetWindowText(field, ("X" + std::string(30, ' ')).c_str());
  ASSERT_TRUE(pmtest::WaitIdle());
  auto inkAtTheStart = [&] {
    int ink = 0;
    for (LONG x = 4; x < 14; ++x)
      for (LONG y = 4; y < 20; ++y) ink += pmtest::WindowPixel(field, x, y) != 0xFFFFFFu;
    return ink;
  };
  EXPECT_GT(inkAtTheStart(), 0);  // the X
  WinSetFocus(HWND_DESKTOP, field);
  pmtest::PressKey(VK_END);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(inkAtTheStart(), 0);  // scrolled away
  pmtest::PressKey(VK_HOME);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_GT(inkAtTheStart(), 0);
}

// The longest text a field takes scrolls just as a short one: after End both
// show their last characters and the cursor alike, after Home their first.
TEST_F(EntryFieldTest, LongestTextScrollsLikeAShortOne) {
  HWND shortField = Field(1, 10, "", ES_MARGIN | ES_AUTOSCROLL, 80);
  HWND longField = Field(2, 50, "", ES_MARGIN | ES_AUTOSCROLL, 80);
  WinSendMsg(longField, EM_SETTEXTLIMIT, MPFROMLONG(65535), nullptr);
  WinSetWindowText(shortField, ("X" + std::string(30, ' ') + "Y").c_str());
  WinSetWindowText(longField, ("X" + std::string(65533, ' ') + "Y").c_str());
  EXPECT_EQ(WinQueryWindowTextLength(longField), 65535);
  auto looks = [&](HWND field, USHORT key) {
    WinSetFocus(HWND_DESKTOP, field);
    pmtest::PressKey(key);
    EXPECT_TRUE(pmtest::WaitIdle());
    std::vector<uint32_t> pixels;
    for (LONG y = 0; y < 24; ++y)
      for (LONG x = 0; x < 80; ++x) pixels.push_back(pmtest::WindowPixel(field, x, y));
    return pixels;
  };
  for (USHORT key : {VK_END, VK_HOME, VK_END}) {
    std::vector<uint32_t> expected = looks(shortField, key);
    EXPECT_EQ(looks(longField, key), expected) << key;
  }
}

}  // namespace
