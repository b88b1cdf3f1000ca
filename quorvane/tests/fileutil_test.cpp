#include <quorvane/fileutil.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Toast {
  std::string text;
  std::string cut;
  int carriageReturnAt;  // -1: no CR was cut
};

TEST(ToastCR_LF, EndsTheTextBeforeItsFirstLineEnd) {
  const Toast cases[] = {
      {"x\r\n", "x", 1},      {"\n\rrest", "", -1},  {"plain", "plain", -1},
      {"a\nb\rc", "a", -1},   {"a\rb\nc", "a", 1},   {"", "", -1},
  };
  for (const Toast& c : cases) {
    std::string text = c.text;
    char* result = ToastCR_LF(text.data());
    EXPECT_STREQ(text.c_str(), c.cut.c_str()) << c.text;
    if (c.carriageReturnAt < 0)
      EXPECT_EQ(result, nullptr) << c.text;
    else
      EXPECT_EQ(result, text.data() + c.carriageReturnAt) << c.text;
  }
}

}  // namespace
