// The clipboard holds text for the whole process, open to one thread at a
// time.
#include "pm_fixture.h"

#include <cstring>
#include <string>

namespace {

using ClipboardTest = PmTest;

std::string ClipboardText(HAB hab) {
  if (!WinOpenClipbrd(hab)) return "<not open>";
  ULONGPTR data = WinQueryClipbrdData(hab, CF_TEXT);
  std::string text = data ? reinterpret_cast<const char*>(data) : "<none>";
  WinCloseClipbrd(hab);
  return text;
}

TEST_F(ClipboardTest, TextSetOnceIsReadBackFromItsOwnCopy) {
  char buffer[] = "first line";
  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_TRUE(WinEmptyClipbrd(hab));
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
  EXPECT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<ULONGPTR>(buffer), CF_TEXT, CFI_POINTER));
  EXPECT_TRUE(WinCloseClipbrd(hab));
  std::strcpy(buffer, "changed!!!");  // the caller's buffer is its own again
  EXPECT_EQ(ClipboardText(hab), "first line");

  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_TRUE(WinSetClipbrdData(hab, 0, CF_TEXT, 0));  // removes the text
  WinCloseClipbrd(hab);
  EXPECT_EQ(ClipboardText(hab), "<none>");
}

TEST_F(ClipboardTest, WorksOnlyWhileOpenAndOnlyForText) {
  const char text[] = "x";
  EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<ULONGPTR>(text), CF_TEXT, CFI_POINTER));
  EXPECT_FALSE(WinEmptyClipbrd(hab));
  EXPECT_FALSE(WinCloseClipbrd(hab));
  EXPECT_FALSE(WinOpenClipbrd(hab + 1000));  // not the caller's anchor block
  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_TRUE(WinOpenClipbrd(hab));  // again by its holder
  EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<ULONGPTR>(text), 2, CFI_POINTER));
  EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<ULONGPTR>(text), CF_TEXT, 0));
  EXPECT_EQ(WinQueryClipbrdData(hab, 2), 0u);
  WinCloseClipbrd(hab);
}

TEST_F(ClipboardTest, IsRefusedToOtherThreadsWhileOpenAndFreedWhenItsHolderEnds) {
  ASSERT_TRUE(WinOpenClipbrd(hab));
  {
    QueueThread other;
    other.Run([] { EXPECT_FALSE(WinOpenClipbrd(WinInitialize(0))); });
    WinCloseClipbrd(hab);
    other.Run([] {
      HAB own = WinInitialize(0);  // the thread's anchor block, already made
      ASSERT_TRUE(WinOpenClipbrd(own));
      const char text[] = "from the other thread";
      EXPECT_TRUE(WinSetClipbrdData(own, reinterpret_cast<ULONGPTR>(text), CF_TEXT, CFI_POINTER));
    });
  }  // the thread ends with the clipboard still open
  EXPECT_EQ(ClipboardText(hab), "from the other thread");
}

}  // namespace
