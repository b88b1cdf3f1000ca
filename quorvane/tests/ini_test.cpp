#include <quorvane/ini.h>

#include <gtest/gtest.h>
#include <testing/tempdrives.h>

#include <filesystem>
#include <string>

namespace {

class IniTest : public testing::Test {
 protected:
  testing_support::TempDrives drives{"C"};
};

TEST_F(IniTest, ValuesAreReadAndWrittenInTheObjectsOwnSection) {
  C_INI mail(0, "C:\\orbitane.ini", "Mail");
  C_INI news(0, "C:\\orbitane.ini", "News");
  EXPECT_NE(mail.Open(), 0u);
  EXPECT_NE(news.Open(), 0u);
  EXPECT_EQ(mail.Write("Server", "smtp.example.org"), 1u);
  EXPECT_EQ(news.Write("Server", "news.example.org"), 1u);

  char value[64];
  EXPECT_EQ(mail.Read("Server", value, "none", sizeof value), 17u);  // the NUL counted
  EXPECT_STREQ(value, "smtp.example.org");
  news.Read("Server", value, "none", sizeof value);
  EXPECT_STREQ(value, "news.example.org");
  EXPECT_EQ(mail.Read("Port", value, "25", sizeof value), 3u);
  EXPECT_STREQ(value, "25");
  mail.Read("Server", value, "none", 5);
  EXPECT_STREQ(value, "smtp");  // cut to the buffer
  EXPECT_EQ(mail.Close(), 1u);
  EXPECT_EQ(news.Close(), 1u);

  C_INI reopened(0, "C:\\orbitane.ini", "Mail");
  reopened.Open();
  reopened.Read("Server", value, "none", sizeof value);
  EXPECT_STREQ(value, "smtp.example.org");
  reopened.Close();
}

TEST_F(IniTest, WithoutAnOpenProfileNothingIsReadOrWritten) {
  C_INI ini(0, "C:\\orbitane.ini", "Mail");
  char value[16] = "stale";
  EXPECT_EQ(ini.Read("Server", value, "none", sizeof value), 0u);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(ini.Write("Server", "x"), 0u);
  EXPECT_FALSE(std::filesystem::exists(drives.Host('C', "orbitane.ini")));

  C_INI unusable(0, "C:\\no\\such\\dir\\x.ini", "Mail");
  EXPECT_EQ(unusable.Open(), 0u);
}

TEST_F(IniTest, NamesAreKeptToTheirFields) {
  std::string longName(300, 'n');
  C_INI ini(0, ("C:\\" + longName).c_str(), longName.c_str());
  EXPECT_EQ(std::string(ini.profileName), ("C:\\" + longName).substr(0, 255));
  EXPECT_EQ(std::string(ini.applicationName), longName.substr(0, 255));
}

}  // namespace
