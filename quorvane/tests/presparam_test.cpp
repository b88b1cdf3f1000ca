#include <quorvane/presparam.h>
#include <quorvane/status.h>

#include "windowfixture.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

class PresParamTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent = MakeParent(200, 100);
    window = C_STATUS(parent).window;
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  ULONG Raw(ULONG id) {
    ULONG value = 0xDEADBEEF;
    WinQueryPresParam(window, id, 0, nullptr, 4, &value, QPF_NOINHERIT);
    return value;
  }

  HWND parent = NULLHANDLE;
  HWND window = NULLHANDLE;
};

TEST_F(PresParamTest, ColourTextsBecomeRgbValues) {
  struct Case {
    const char* text;
    ULONG value;
  };
  const Case cases[] = {
      {"255,000,128", 0xFF0080},  // bytes 128, 0, 255, 0
      {"000,000,000", 0x000000},
      {"300,256,-01", 0x2C00FF},  // each number modulo 256
      {"12", 0x0C0000},           // short: what is not there counts 0
      {"", 0x000000},
  };
  for (const Case& k : cases) {
    // Exactly the text's bytes, so that a read past its end would be caught.
    auto text = std::make_unique<char[]>(std::strlen(k.text) + 1);
    std::memcpy(text.get(), k.text, std::strlen(k.text) + 1);
    SetWindowFColor(window, text.get());
    EXPECT_EQ(Raw(PP_FOREGROUNDCOLOR), k.value) << k.text;
    SetWindowBColor(window, text.get());
    EXPECT_EQ(Raw(PP_BACKGROUNDCOLOR), k.value) << k.text;
  }
}

TEST_F(PresParamTest, ColourSettersRepaintAtOnce) {
  EXPECT_TRUE(SetWindowBColor(window, "200,010,020"));
  RECTL update;
  EXPECT_FALSE(WinQueryUpdateRect(window, &update));
  EXPECT_EQ(pmtest::WindowPixel(window, 80, 25), 0xC80A14u);  // without waiting for the queue
}

TEST_F(PresParamTest, ParametersReadBackAsTheTextsThatSetThem) {
  SetWindowFColor(window, "001,002,003");
  SetWindowBColor(window, "250,128,007");
  EXPECT_TRUE(SetFont(window, "12.Times New Roman"));
  char background[12] = "untouched", foreground[12] = "untouched", font[256] = "untouched";
  EXPECT_EQ(ChangePresParam(window, PP_BACKGROUNDCOLOR, background, foreground, font), 11);
  EXPECT_STREQ(background, "250,128,007");
  EXPECT_STREQ(foreground, "untouched");
  EXPECT_EQ(ChangePresParam(window, PP_FOREGROUNDCOLOR, background, foreground, font), 11);
  EXPECT_STREQ(foreground, "001,002,003");
  EXPECT_STREQ(font, "untouched");
  EXPECT_EQ(ChangePresParam(window, PP_FONTNAMESIZE, background, foreground, font), 19);
  EXPECT_STREQ(font, "12.Times New Roman");

  std::strcpy(background, "untouched");
  std::strcpy(foreground, "untouched");
  std::strcpy(font, "untouched");
  EXPECT_EQ(ChangePresParam(window, 2, background, foreground, font), 0);  // a colour index: not handled
  EXPECT_STREQ(background, "untouched");
  EXPECT_STREQ(foreground, "untouched");
  EXPECT_STREQ(font, "untouched");
}

TEST_F(PresParamTest, NothingIsReadThatTheWindowDoesNotHoldItself) {
  HWND child = WinCreateWindow(window, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 10, 10, window, HWND_TOP, 1,
                               nullptr, nullptr);
  char colour[12] = "untouched", font[256] = "untouched";
  EXPECT_EQ(ChangePresParam(child, PP_BACKGROUNDCOLOR, colour, nullptr, nullptr), 0);  // the parent's is inherited
  EXPECT_STREQ(colour, "untouched");
  EXPECT_EQ(ChangePresParam(child, PP_FONTNAMESIZE, nullptr, nullptr, font), 0);
}

TEST_F(PresParamTest, EmptyFontSetsNothing) {
  EXPECT_EQ(SetFont(window, ""), 0u);
  char font[64] = "";
  WinQueryPresParam(window, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT);
  EXPECT_STREQ(font, "10.Helv");  // the status line's own, unchanged
}

}  // namespace
