// Pointers and texts from the program's resources, and the system's own
// pointers.
#include "pm_fixture.h"

namespace {

// Checks pointers and texts loaded from resources registered at run time, along with the pointers
// the system owns. The pixel table below feeds a pointer description, which a resource table lists
// under an id. A test registers that table, then loads the pointer by the same id inside a
// window's WM_PAINT handler. Waiting for idle lets the paint happen, so pixels are read back only
// after it. The remaining tests call the loading and pointer functions directly and check the
// handles, lengths and buffers they give back.
constexpr ULONG kOpaqueRed = 0xFFFF0000, kClear = 0;

// 4 × 3, top row first: a red top row, a clear middle, a red bottom row.
const uint32_t kPixels[] = {kOpaqueRed, kOpaqueRed, kOpaqueRed, kOpaqueRed, kClear, kClear, kClear, kClear,
                            kOpaqueRed, kOpaqueRed, kOpaqueRed, kOpaqueRed};
// The 4 and 3 must agree with the twelve entries of kPixels, which is referred to here and so has
// to outlive the registration.
const POINTERDATA kArrowUp{4, 3, 0, 0, kPixels};
const RESOURCE kResources[] = {{RT_POINTER, 301, &kArrowUp}};

using Pointers = PmTest;
using Resources = PmTest;

TEST_F(Pointers, RegisteredPointerLoadsDrawsAndIsDestroyed) {
  ASSERT_TRUE(WinRegisterResources(NULLHANDLE, kResources, 1));
  HWND w = Create(HWND_DESKTOP, 0, 0, 20, 20);
  SetFill(w, 0xFFFFFF);
  Handle(w, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HPS hps = InRgbMode(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
    RECTL all{0, 0, 20, 20};
    WinFillRect(hps, &all, 0xFFFFFF);
    // Loaded, drawn and destroyed on every paint, as the toolbar buttons do.
    HPOINTER p = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 301);
    WinDrawPointer(hps, 2, 2, p, DP_NORMAL);
    EXPECT_TRUE(WinDestroyPointer(p));
    // The handle is dead after the first destroy, so a second one has to be refused.
    EXPECT_FALSE(WinDestroyPointer(p));
    WinEndPaint(hps);
    return nullptr;
  });
  ASSERT_TRUE(pmtest::WaitIdle());
  // Its bottom left corner at (2, 2): rows y 2 and 4 are red, y 3 shows
  // through.
  EXPECT_EQ(pmtest::WindowPixel(w, 2, 2), 0xFF0000u);
  // The far corner of the picture: x 2 + 4 - 1 = 5, y 2 + 3 - 1 = 4. The checks at x 6 and y 5 are
  // the first pixels beyond it.
  EXPECT_EQ(pmtest::WindowPixel(w, 5, 4), 0xFF0000u);
  EXPECT_EQ(pmtest::WindowPixel(w, 3, 3), 0xFFFFFFu);
  EXPECT_EQ(pmtest::WindowPixel(w, 6, 2), 0xFFFFFFu);
  EXPECT_EQ(pmtest::WindowPixel(w, 2, 5), 0xFFFFFFu);
}

// The icon of programs without one: a window, its title bar dark, its lines
// of text on white.
TEST_F(Pointers, TheApplicationIconIsAPictureOfAWindow) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 20, 20);
  Handle(w, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HPS hps = InRgbMode(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
    RECTL all{0, 0, 20, 20};
    // Blue occurs in neither the frame nor the page, so a pixel the icon left alone can be told
    // from its black and white.
    WinFillRect(hps, &all, 0x0000FF);
    WinDrawPointer(hps, 2, 2, WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE), DP_NORMAL);
    WinEndPaint(hps);
    return nullptr;
  });
  ASSERT_TRUE(pmtest::WaitIdle());
  // 16 by 16 from (2, 2): the title bar is the top three rows.
  EXPECT_EQ(pmtest::WindowPixel(w, 9, 16), 0x000000u);
  EXPECT_EQ(pmtest::WindowPixel(w, 9, 3), 0xFFFFFFu);
  EXPECT_EQ(pmtest::WindowPixel(w, 2, 2), 0x000000u) << "the frame";
  EXPECT_EQ(pmtest::WindowPixel(w, 1, 1), 0x0000FFu) << "outside the icon";
}

TEST_F(Resources, StringsAndMessagesLoadCutToTheBuffer) {
  // Both entries share id 7, so only the type can tell them apart.
  const RESOURCE texts[] = {{RT_STRING, 7, "Orbitane Install"}, {RT_MESSAGE, 7, "Insert disk %1"}};
  ASSERT_TRUE(WinRegisterResources(NULLHANDLE, texts, 2));
  char buffer[32] = "junk";
  EXPECT_EQ(WinLoadString(hab, NULLHANDLE, 7, sizeof buffer, buffer), 16);
  EXPECT_STREQ(buffer, "Orbitane Install");
  EXPECT_EQ(WinLoadMessage(hab, NULLHANDLE, 7, sizeof buffer, buffer), 14);
  EXPECT_STREQ(buffer, "Insert disk %1") << "each type its own table";
  // Nine bytes hold eight characters and the terminating zero.
  EXPECT_EQ(WinLoadString(hab, NULLHANDLE, 7, 9, buffer), 8);
  EXPECT_STREQ(buffer, "Orbitane");
  // The buffer still holds the text of the load before, so finding it empty proves that a failed
  // load clears it.
  EXPECT_EQ(WinLoadString(hab, NULLHANDLE, 8, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "") << "none of that id";
  EXPECT_EQ(WinLoadMessage(hab, 77, 7, sizeof buffer, buffer), 0) << "nor in another module";
  // With size 0 there is no room even for the terminator, so only the returned length is checked.
  EXPECT_EQ(WinLoadString(hab, NULLHANDLE, 7, 0, buffer), 0);
}

TEST_F(Pointers, UnknownResourcesLoadNothing) {
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 999), NULLHANDLE);
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 77, 301), NULLHANDLE);  // another module
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 999, FALSE), NULLHANDLE);
}

TEST_F(Pointers, SystemPointersAreSharedAndCopiesAreTheCallers) {
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  ASSERT_NE(arrow, NULLHANDLE);
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), arrow);
  EXPECT_NE(WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE), arrow);
  // A shared handle is not the caller's to destroy; the copy made below is.
  EXPECT_FALSE(WinDestroyPointer(arrow));
  HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, TRUE);
  ASSERT_NE(copy, arrow);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, copy));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), copy);
  EXPECT_TRUE(WinDestroyPointer(copy));
  // Destroying the pointer on display also takes it off display, and its old handle can't be set
  // again.
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), NULLHANDLE);
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, copy));
}

TEST_F(Pointers, MovingOverAWindowShowsTheArrowByDefault) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 50, 50);
  // Starting from another pointer makes sure the arrow found at the end came from the mouse move.
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  pmtest::MoveMouse(w, 10, 10);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

}  // namespace
