// The multi-line entry field driven as a person drives it: typing, keys,
// the mouse, a read-only field, refresh turned off, and what it looks like.
#include "pm_mle_fixture.h"

#include "pngfile.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr LONG kWidth = 200, kHeight = 100;
constexpr LONG kScrollBar = 16;

class MleInput : public MleTest {
 protected:
  // An MLE with the focus and the cursor where the text begins.
  HWND FocusedMle(PCSZ text) {
    HWND mle = CreateMle(text);
    pmtest::Click(mle, 4, kHeight - 6);
    EXPECT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), mle);
    return mle;
  }
};

TEST_F(MleInput, TypingInsertsAtTheCursorAndKeysEdit) {
  HWND mle = FocusedMle("");
  pmtest::TypeText("hi");
  pmtest::PressKey(VK_NEWLINE);
  pmtest::TypeText("yo");
  pmtest::PressKey(VK_BACKSPACE);
  pmtest::PressKey(VK_LEFT);
  pmtest::TypeText("!");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "hi\r\n!y");
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{4}, LONG{4}));
  pmtest::PressKey(VK_DELETE);
  pmtest::PressKey(VK_HOME);
  pmtest::PressKey(VK_BACKSPACE);  // joins the lines
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "hi!");
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{2}, LONG{2}));
}

TEST_F(MleInput, CursorKeysMoveBetweenLines) {
  HWND mle = FocusedMle("abc\ndefgh\nij");
  struct Step {
    USHORT key;
    LONG cursor;
  };
  const Step steps[] = {{VK_DOWN, 4}, {VK_END, 9}, {VK_DOWN, 12}, {VK_HOME, 10}, {VK_UP, 4},
                        {VK_UP, 0},   {VK_UP, 0},  {VK_RIGHT, 1}, {VK_LEFT, 0},  {VK_LEFT, 0}};
  for (const Step& s : steps) {
    pmtest::PressKey(s.key);
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(Selection(mle), std::make_pair(s.cursor, s.cursor)) << "key " << s.key;
  }
}

TEST_F(MleInput, DraggingSelectsAndTypingReplacesTheSelection) {
  HWND mle = FocusedMle("hello world\nsecond");
  pmtest::PressButton1(mle, 4, kHeight - 6);
  pmtest::MoveMouse(mle, kWidth / 2, kHeight - 6);
  pmtest::MoveMouse(mle, kWidth - 4, kHeight - 6);
  pmtest::ReleaseButton1(mle, kWidth - 4, kHeight - 6);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{0}, LONG{11}));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  pmtest::TypeText("X");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "X\r\nsecond");
}

TEST_F(MleInput, ReadOnlyRefusesTypingButNotTheProgram) {
  HWND mle = FocusedMle("fixed");
  EXPECT_EQ(Send(mle, MLM_SETREADONLY, TRUE), FALSE);
  pmtest::TypeText("abc");
  pmtest::PressKey(VK_DELETE);
  pmtest::PressKey(VK_NEWLINE);
  pmtest::PressKey(VK_END);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "fixed");
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{5}, LONG{5}));  // moving still works
  EXPECT_EQ(Insert(mle, " text"), 5);
  EXPECT_EQ(Text(mle), "fixed text");
  EXPECT_EQ(Send(mle, MLM_SETREADONLY, FALSE), TRUE);
  pmtest::TypeText("!");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "fixed text!");

  HWND styled = CreateMle("by style", WS_VISIBLE | MLS_READONLY);
  pmtest::Click(styled, 4, kHeight - 6);
  pmtest::TypeText("x");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(styled), "by style");
}

std::string Clipboard(HAB hab) {
  std::string text;
  if (!WinOpenClipbrd(hab)) return "(clipboard busy)";
  if (auto* data = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT))) text = data;
  WinCloseClipbrd(hab);
  return text;
}

TEST_F(MleInput, ClipboardMessagesCopyCutAndPasteText) {
  HWND mle = CreateMle("hello world\nnext");
  Send(mle, MLM_SETSEL, 0, 5);
  EXPECT_TRUE(Send(mle, MLM_COPY));
  EXPECT_EQ(Clipboard(hab), "hello");
  Send(mle, MLM_SETSEL, 6, 16);
  EXPECT_EQ(Send(mle, MLM_CUT), 10);
  EXPECT_EQ(Clipboard(hab), "world\r\nnext");  // line ends as CR LF on the clipboard
  EXPECT_EQ(Text(mle), "hello ");
  Send(mle, MLM_SETSEL, 0, 0);
  // Pasted line ends are line ends whatever the import format.
  Send(mle, MLM_FORMAT, MLFIE_NOTRANS);
  EXPECT_EQ(Send(mle, MLM_PASTE), 10);
  EXPECT_EQ(Text(mle), "world\nnexthello ");
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{10}, LONG{10}));
  // Nothing selected: nothing copied, the clipboard keeps its text.
  EXPECT_FALSE(Send(mle, MLM_COPY));
  EXPECT_EQ(Send(mle, MLM_CUT), 0);
  EXPECT_EQ(Clipboard(hab), "world\r\nnext");
}

TEST_F(MleInput, ShiftSelectsAndClipboardKeysWork) {
  HWND mle = FocusedMle("one two");
  for (int i = 0; i < 3; ++i) pmtest::PressKeyWith(VK_RIGHT, KC_SHIFT);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{0}, LONG{3}));
  pmtest::PressKeyWith(VK_INSERT, KC_CTRL);  // copy
  pmtest::PressKey(VK_END);
  pmtest::PressKeyWith(VK_INSERT, KC_SHIFT);  // paste
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "one twoone");

  pmtest::PressKeyWith(VK_LEFT, KC_SHIFT);
  pmtest::PressKeyWith(VK_DELETE, KC_SHIFT);  // cut
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "one twoon");
  EXPECT_EQ(Clipboard(hab), "e");

  // Ctrl with a letter, as a display reports it: select all, cut, paste.
  auto ctrl = [&](char letter) {
    WinPostMsg(mle, WM_CHAR, MPFROM2SHORT(KC_CHAR | KC_CTRL, 1), MPFROM2SHORT(static_cast<USHORT>(letter), 0));
  };
  pmtest::PressKeyWith(VK_HOME, KC_SHIFT | KC_CTRL);
  ASSERT_TRUE(pmtest::WaitIdle());
  ctrl('x');
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "");
  EXPECT_EQ(Clipboard(hab), "one twoon");
  ctrl('v');
  ctrl('v');
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "one twoonone twoon");

  // Read-only: copying still works, cutting and pasting do not.
  Send(mle, MLM_SETREADONLY, TRUE);
  pmtest::PressKeyWith(VK_LEFT, KC_SHIFT);
  pmtest::PressKeyWith(VK_INSERT, KC_CTRL);
  pmtest::PressKeyWith(VK_DELETE, KC_SHIFT);
  pmtest::PressKeyWith(VK_INSERT, KC_SHIFT);
  ASSERT_TRUE(pmtest::WaitIdle());
  ctrl('x');
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Text(mle), "one twoonone twoon");
  EXPECT_EQ(Clipboard(hab), "n");
}

TEST_F(MleInput, ScrollBarFollowsTheViewAndScrollsIt) {
  HWND mle = CreateMle("", WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL);
  for (int i = 0; i < 40; ++i) Insert(mle, "a line\n");
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND bar = pmtest::FindWindowById(mle, 1);
  ASSERT_NE(bar, NULLHANDLE);
  auto position = [&] { return Send(bar, SBM_QUERYPOS); };
  LONG last = SHORT2FROMMR(WinSendMsg(bar, SBM_QUERYRANGE, nullptr, nullptr));
  EXPECT_GT(last, 30);
  EXPECT_EQ(position(), last);  // at the end, with the cursor

  SWP swp;
  WinQueryWindowPos(bar, &swp);
  pmtest::Click(bar, swp.cx / 2, swp.cy - 4);  // the arrow at the top
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(position(), last - 1);
  // The top row of the text now shows the line the bar says.
  pmtest::Click(mle, 4, kHeight - 6);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Send(mle, MLM_LINEFROMCHAR, -1), last - 1);

  WinPostMsg(mle, WM_VSCROLL, MPFROM2SHORT(1, 0), MPFROM2SHORT(0, SB_SLIDERPOSITION));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(Send(mle, MLM_LINEFROMCHAR, -1), last - 1);  // scrolling leaves the cursor

  // The horizontal range follows the longest line, also when it goes.
  HWND across = pmtest::FindWindowById(mle, 2);
  ASSERT_NE(across, NULLHANDLE);
  auto acrossLast = [&] { return SHORT2FROMMR(WinSendMsg(across, SBM_QUERYRANGE, nullptr, nullptr)); };
  EXPECT_EQ(acrossLast(), 0);
  Send(mle, MLM_SETSEL, 0, 0);
  Insert(mle, (std::string(200, 'x') + "\n").c_str());
  EXPECT_GT(acrossLast(), 0);
  Send(mle, MLM_DELETE, 0, 201);
  EXPECT_EQ(acrossLast(), 0);
}

// Pixels of the window's text area unlike its background.
int Ink(HWND hwnd, uint32_t background) {
  int ink = 0;
  for (LONG y = 4; y < kHeight - 4; ++y)
    for (LONG x = 4; x < kWidth - 4; ++x) ink += pmtest::WindowPixel(hwnd, x, y) != background;
  return ink;
}

TEST_F(MleInput, NothingIsPaintedWhileRefreshIsDisabled) {
  HWND mle = CreateMle("");
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_EQ(Ink(mle, 0xFFFFFF), 0);
  Send(mle, MLM_DISABLEREFRESH);
  pmtest::StartRecording();
  for (int i = 0; i < 20; ++i) Insert(mle, "a line of text\r\n");
  ASSERT_TRUE(pmtest::WaitIdle());
  for (const pmtest::RecordedMessage& m : pmtest::StopRecording())
    EXPECT_FALSE(m.hwnd == mle && m.msg == WM_PAINT);
  EXPECT_EQ(Ink(mle, 0xFFFFFF), 0);

  Send(mle, MLM_ENABLEREFRESH);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_GT(Ink(mle, 0xFFFFFF), 100);
  // The view followed the insertions: the top row now shows a late line.
  pmtest::Click(mle, 4, kHeight - 6);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_GT(Send(mle, MLM_LINEFROMCHAR, -1), 10);
}

void SetColor(HWND hwnd, ULONG id, uint32_t rgb) { WinSetPresParam(hwnd, id, sizeof rgb, &rgb); }

// A debug console: white "8.Helv" on black from the client, a few hundred
// lines, the view at the end.
TEST_F(MleInput, ConsoleShowsItsLastLinesWhiteOnBlack) {
  ASSERT_TRUE(pmtest::UseTestFonts());
  HWND client = Create(HWND_DESKTOP, 50, 50, 320, 200);
  HWND mle = CreateMle("", WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL, client, 99998, client, 90, 30);
  // The console colours its client once the field exists, then sizes the
  // field to fill it.
  char font[] = "8.Helv";
  WinSetPresParam(client, PP_FONTNAMESIZE, sizeof font, font);
  SetColor(client, PP_FOREGROUNDCOLOR, 0xFFFFFF);
  SetColor(client, PP_BACKGROUNDCOLOR, 0x000000);
  WinSetWindowPos(mle, HWND_TOP, 0, 0, 320, 200, SWP_MOVE | SWP_SIZE);
  char line[64];
  for (int i = 0; i < 300; ++i) {
    std::snprintf(line, sizeof line, "%02d:%02d:%02d->", i / 60 % 60, i % 60, i % 100);
    Insert(mle, line);
    std::snprintf(line, sizeof line, "Console line %d of the debugging log\n", i);
    Insert(mle, line);
  }
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Send(mle, MLM_QUERYLINECOUNT), 301);

  std::string path = ::testing::TempDir() + "pm_mle_console_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(pmtest::SaveWindowPng(mle, path));
  display::Image image, reference;
  ASSERT_TRUE(display::LoadPng(path, image));
  ASSERT_TRUE(display::LoadPng(std::string(PM_TEST_DATA) + "/pm_mle_console.png", reference));
  ASSERT_EQ(reference.width, image.width);
  ASSERT_EQ(reference.height, image.height);
  // The text area and border compare exactly; the scroll bars draw
  // themselves and are left to their own tests.
  int differing = 0;
  for (LONG y = kScrollBar + 1; y < image.height; ++y)
    for (LONG x = 0; x < image.width - kScrollBar - 1; ++x) {
      size_t at = static_cast<size_t>(image.height - 1 - y) * image.width + x;
      differing += reference.pixels[at] != image.pixels[at];
    }
  EXPECT_EQ(differing, 0) << path << " differs from platform/tests/data/pm_mle_console.png";
  if (differing == 0) std::remove(path.c_str());
}

}  // namespace
