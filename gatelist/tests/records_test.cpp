// The file formats Gatelist shares with the FTP server: password-file records
// and the access-list attribute value.
#include <crypt.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accesslist.h"
#include "passwordhash.h"
#include "record.h"
#include "salt.h"

TEST(PasswordRecord, ParsesTheFiveFields) {
  PasswordRecord r = ParseRecord("bob|ABxyz|c:\\ftp\\bob|5|0");
  EXPECT_EQ(r.user, "bob");
  EXPECT_EQ(r.hash, "ABxyz");
  EXPECT_EQ(r.home, "c:\\ftp\\bob");
  EXPECT_EQ(r.readMask, 5);
  EXPECT_EQ(r.writeMask, 0);

  PasswordRecord loose = ParseRecord("ann|h|d| -12x|+8");
  EXPECT_EQ(loose.readMask, -12);
  EXPECT_EQ(loose.writeMask, 8);

  PasswordRecord shortLine = ParseRecord("carl");
  EXPECT_EQ(shortLine.user, "carl");
  EXPECT_EQ(shortLine.hash, "");
  EXPECT_EQ(shortLine.readMask, 0);
}

TEST(PasswordRecord, OnlyTheFirst1023CharactersCount) {
  std::string line = std::string(1022, 'u') + "x|hash";
  EXPECT_EQ(ParseRecord(line).user, std::string(1022, 'u') + "x");
  EXPECT_EQ(ParseRecord(line).hash, "");
}

TEST(PasswordRecord, ComposeRefusesWhatCouldNotBeReadBack) {
  EXPECT_EQ(ComposeRecord("bob", "ABxyz", "c:\\b", 5, -1), "bob|ABxyz|c:\\b|5|-1");
  EXPECT_EQ(ComposeRecord("b|x", "h", "d", 0, 0), "");
  EXPECT_EQ(ComposeRecord("bob", "h", "c:\\a\r\nmallory|h|d|0|0", 0, 0), "");
  EXPECT_EQ(ComposeRecord("bob\n", "h", "d", 0, 0), "");
  EXPECT_EQ(ComposeRecord(std::string(1000, 'u'), "h", std::string(20, 'd'), 0, 0), "");
  EXPECT_TRUE(IsRecordField("c:\\ftp dir\\bob"));
  EXPECT_FALSE(IsRecordField("a|b"));
}

TEST(Salt, GeneratorIsTheCStandardsExample) {
  ExampleRandom random(1);
  std::vector<int> drawn;
  for (int i = 0; i < 4; ++i) drawn.push_back(random.Next());
  EXPECT_EQ(drawn, (std::vector<int>{16838, 5758, 10113, 17515}));
}

TEST(PasswordHash, MethodsAreNamedInAnyCaseAndRecognisedInStoredHashes) {
  EXPECT_EQ(ParseHashMethod("DES"), HashMethod::Des);
  EXPECT_EQ(ParseHashMethod("Sha512"), HashMethod::Sha512);
  EXPECT_EQ(ParseHashMethod("yescrypt"), HashMethod::Yescrypt);
  for (const char* name : {"", "sha-512", "des ", "md5", "yes"}) EXPECT_FALSE(ParseHashMethod(name)) << name;

  EXPECT_EQ(StoredHashMethod("ABS5SGh1EL6bk"), HashMethod::Des);
  EXPECT_EQ(StoredHashMethod("$6$salt$hash"), HashMethod::Sha512);
  EXPECT_EQ(StoredHashMethod("$y$j9T$salt$hash"), HashMethod::Yescrypt);
  for (const char* stored : {"", "*", "!ABS5SGh1EL6bk", "ABS5SGh1EL6b", "$1$salt$hash"})
    EXPECT_FALSE(StoredHashMethod(stored)) << stored;
}

TEST(PasswordHash, ANewPasswordKeepsOrChangesTheStoredMethod) {
  const std::string md5 = crypt("old", "$1$saltsalt$");
  struct Case {
    std::string stored;
    std::optional<HashMethod> chosen;
    std::string prefix;  // the new hash starts with it
  } cases[] = {
      {"", std::nullopt, ""},
      {"ABS5SGh1EL6bk", std::nullopt, "AB"},         // DES keeps its salt
      {"ABS5SGh1EL6bk", HashMethod::Des, "AB"},
      {md5, std::nullopt, "$1$saltsalt$"},           // so does a kind Gatelist does not make
      {md5, HashMethod::Des, ""},
      {"ABS5SGh1EL6bk", HashMethod::Yescrypt, "$y$"},
      {crypt("old", "$6$abcdefgh$"), std::nullopt, "$6$"},
      {crypt("old", "$6$abcdefgh$"), HashMethod::Sha512, "$6$"},
  };
  for (const Case& c : cases) {
    std::string hash = NewPasswordHash("new", c.stored, c.chosen);
    EXPECT_TRUE(hash.starts_with(c.prefix)) << c.stored << ": " << hash;
    EXPECT_EQ(crypt("new", hash.c_str()), hash) << c.stored;
    if (c.prefix.empty()) {
      EXPECT_EQ(StoredHashMethod(hash), HashMethod::Des) << hash;
    }
    if (c.prefix == "$6$") {
      EXPECT_FALSE(hash.starts_with("$6$abcdefgh$")) << "the salt is fresh";
    }
  }
}

TEST(AccessList, EncodesEachNameWithItsOwnTypeWord) {
  std::vector<unsigned char> value = EncodeAccessList({"bob", "al"});
  std::vector<unsigned char> expected = {0xDE, 0xFF, 0, 0, 2, 0,  0xFD, 0xFF, 3, 0,
                                         'b',  'o',  'b', 0xFD, 0xFF, 2, 0,  'a',  'l'};
  EXPECT_EQ(value, expected);
  EXPECT_TRUE(EncodeAccessList({}).empty());
  EXPECT_EQ(DecodeAccessList(value.data(), value.size()), (std::vector<std::string>{"bob", "al"}));
}

TEST(AccessList, MalformedValuesGiveNoNames) {
  struct Case {
    const char* what;
    std::vector<unsigned char> value;
  } cases[] = {
      {"empty", {}},
      {"wrong type", {0xFD, 0xFF, 0, 0, 1, 0, 0xFD, 0xFF, 1, 0, 'x'}},
      {"no names", {0xDE, 0xFF, 0, 0, 0, 0}},
      {"first entry not ascii", {0xDE, 0xFF, 0, 0, 1, 0, 0xFE, 0xFF, 1, 0, 'x'}},
      {"name cut short", {0xDE, 0xFF, 0, 0, 1, 0, 0xFD, 0xFF, 5, 0, 'x'}},
      {"fewer names than counted", {0xDE, 0xFF, 0, 0, 2, 0, 0xFD, 0xFF, 1, 0, 'x'}},
  };
  for (const Case& c : cases) EXPECT_TRUE(DecodeAccessList(c.value.data(), c.value.size()).empty()) << c.what;

  // Later entries' type words are not examined.
  std::vector<unsigned char> mixed = {0xDE, 0xFF, 7, 0, 2, 0, 0xFD, 0xFF, 1, 0, 'a', 0, 0, 1, 0, 'b'};
  EXPECT_EQ(DecodeAccessList(mixed.data(), mixed.size()), (std::vector<std::string>{"a", "b"}));
}
