// Presentation parameters: own and inherited colours and fonts.
#include "pm_fixture.h"

#include <cstring>

namespace {

using PresParams = PmTest;

uint32_t Rgb(BYTE r, BYTE g, BYTE b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }

TEST_F(PresParams, ColourAndFontReadBackAsSet) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10);
  uint32_t red = 0x00FF0000;
  ASSERT_TRUE(WinSetPresParam(w, PP_FOREGROUNDCOLOR, 4, &red));
  const char font[] = "8.Helv";
  ASSERT_TRUE(WinSetPresParam(w, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));

  uint32_t value = 0;
  ULONG found = 0;
  EXPECT_EQ(WinQueryPresParam(w, PP_FOREGROUNDCOLOR, 0, &found, 4, &value, QPF_NOINHERIT), 4u);
  EXPECT_EQ(value, red);
  EXPECT_EQ(found, PP_FOREGROUNDCOLOR);
  // In memory the value is blue, green, red, 0.
  BYTE bytes[4];
  WinQueryPresParam(w, PP_FOREGROUNDCOLOR, 0, nullptr, 4, bytes, QPF_NOINHERIT);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[0], 0);

  char name[256] = {};
  EXPECT_EQ(WinQueryPresParam(w, PP_FONTNAMESIZE, 0, nullptr, sizeof name, name, QPF_NOINHERIT), sizeof font);
  EXPECT_STREQ(name, "8.Helv");
  EXPECT_EQ(WinQueryPresParam(w, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &value, QPF_NOINHERIT), 0u);
}

TEST_F(PresParams, QueriesInheritFromTheNearestAncestorUnlessTold) {
  HWND grandparent = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND parent = Create(grandparent, 0, 0, 50, 50);
  HWND child = Create(parent, 0, 0, 10, 10);
  uint32_t far = Rgb(1, 2, 3), near = Rgb(4, 5, 6);
  WinSetPresParam(grandparent, PP_BACKGROUNDCOLOR, 4, &far);
  WinSetPresParam(parent, PP_BACKGROUNDCOLOR, 4, &near);
  struct Case {
    HWND hwnd;
    ULONG flags;
    ULONG bytes;
    uint32_t value;
  } const cases[] = {
      {child, 0, 4, near},
      {child, QPF_NOINHERIT, 0, 0},
      {parent, QPF_NOINHERIT, 4, near},
      {grandparent, 0, 4, far},
  };
  for (const Case& c : cases) {
    uint32_t value = 0;
    EXPECT_EQ(WinQueryPresParam(c.hwnd, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &value, c.flags), c.bytes);
    EXPECT_EQ(value, c.value);
  }
  // The second id answers when the first is nowhere.
  uint32_t value = 0;
  ULONG found = 0;
  EXPECT_EQ(WinQueryPresParam(child, PP_FOREGROUNDCOLOR, PP_BACKGROUNDCOLOR, &found, 4, &value, 0), 4u);
  EXPECT_EQ(found, PP_BACKGROUNDCOLOR);
  ASSERT_TRUE(WinRemovePresParam(parent, PP_BACKGROUNDCOLOR));
  EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &value, 0), 4u);
  EXPECT_EQ(value, far);
}

TEST_F(PresParams, ChangeIsAnnouncedToTheWindowAndThoseInheritingIt) {
  HWND parent = Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND inheriting = Create(parent, 0, 0, 10, 10);
  HWND ownValue = Create(parent, 0, 0, 10, 10);
  uint32_t mine = 1;
  WinSetPresParam(ownValue, PP_FOREGROUNDCOLOR, 4, &mine);
  std::vector<std::pair<HWND, ULONG>> seen;
  Handler record = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_PRESPARAMCHANGED) seen.push_back({hwnd, LONGFROMMP(mp1)});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  for (HWND h : {parent, inheriting, ownValue}) Handle(h, record);
  uint32_t colour = 2;
  WinSetPresParam(parent, PP_FOREGROUNDCOLOR, 4, &colour);
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, ULONG>>{{parent, PP_FOREGROUNDCOLOR}, {inheriting, PP_FOREGROUNDCOLOR}}));
}

TEST_F(PresParams, PresentationParametersGivenAtCreation) {
  // One record: id, byte count, value.
  struct {
    ULONG cb;
    ULONG id;
    ULONG cbValue;
    uint32_t value;
  } params{offsetof(PARAM, ab) + 4, PP_BACKGROUNDCOLOR, 4, Rgb(9, 8, 7)};
  HWND w = WinCreateWindow(HWND_DESKTOP, kTestClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, &params);
  uint32_t value = 0;
  EXPECT_EQ(WinQueryPresParam(w, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &value, QPF_NOINHERIT), 4u);
  EXPECT_EQ(value, Rgb(9, 8, 7));
}

}  // namespace
