// Gatelist -list and -show, which only read, and -hash with ORFTPD_HASH,
// which choose how new passwords are stored.
#include "gatelistfixture.h"

#include <set>

namespace fs = std::filesystem;
using namespace gatelist_test;
using testing_support::ProgramResult;
using testing_support::RunProgram;

namespace {

const std::string AllDrives = "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z";

// A hand-edited file: blank lines, records with fields missing, LF and CR LF
// line ends, hashes of every kind, a name given twice (the first record is
// the one that logs in and that -show prints), a byte of the code
// page above ASCII, a tab and a quote in a home, and a last line, without its
// line end, too long for what the server reads of it.
struct OddFile {
  std::string longLine = "long|ABS5SGh1EL6bk|c:\\" + std::string(2000, 'x') + "|1|1";
  std::string bytes = "bob|ABS5SGh1EL6bk|c:\\ftp\\bob|5|0\r\n"
                      "\r\n"
                      "lone\r\n"
                      "half|$6$abcdefgh$hash\n"
                      "yes|$y$j9T$salt$hash|c:\\ftp\\yes|67108863|33554432\r\n"
                      "locked|*|c:\\ftp\\\"locked\"|-1|abc\r\n"
                      "bob|ABS5SGh1EL6bk|c:\\elsewhere|0|0\r\n"
                      "jos\x82|ABS5SGh1EL6bk|c:\\a\tb|4|4\r\n" +
                      longLine;
  // What the server reads of the long line: its first 1023 characters.
  std::string longHome = longLine.substr(19, 1023 - 19);
};

}  // namespace

TEST_F(Gatelist, ListShowsEveryRecordInTheFileOrderWithoutHashes) {
  OddFile odd;
  WritePasswordFile(odd.bytes);
  const std::string text = "bob\tc:\\ftp\\bob\tA C\t\n"
                           "lone\t\t\t\n"
                           "half\t\t\t\n"
                           "yes\tc:\\ftp\\yes\t" + AllDrives + "\tZ\n"
                           "locked\tc:\\ftp\\\"locked\"\t" + AllDrives + "\t\n"
                           "bob\tc:\\elsewhere\t\t\n"
                           "jos\x82\tc:\\a\tb\tC\tC\n"
                           "long\t" + odd.longHome + "\t\t\n";
  const std::string json = "{\"name\":\"bob\",\"home\":\"c:\\\\ftp\\\\bob\",\"read\":\"AC\",\"write\":\"\"}\n"
                           "{\"name\":\"lone\",\"home\":\"\",\"read\":\"\",\"write\":\"\"}\n"
                           "{\"name\":\"half\",\"home\":\"\",\"read\":\"\",\"write\":\"\"}\n"
                           "{\"name\":\"yes\",\"home\":\"c:\\\\ftp\\\\yes\",\"read\":\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\","
                           "\"write\":\"Z\"}\n"
                           "{\"name\":\"locked\",\"home\":\"c:\\\\ftp\\\\\\\"locked\\\"\","
                           "\"read\":\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\",\"write\":\"\"}\n"
                           "{\"name\":\"bob\",\"home\":\"c:\\\\elsewhere\",\"read\":\"\",\"write\":\"\"}\n"
                           "{\"name\":\"jos\xc3\xa9\",\"home\":\"c:\\\\a\\u0009b\",\"read\":\"C\",\"write\":\"C\"}\n"
                           "{\"name\":\"long\",\"home\":\"" + odd.longHome.substr(0, 2) + "\\\\" +
                           odd.longHome.substr(3) + "\",\"read\":\"\",\"write\":\"\"}\n";
  struct Case {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"-list", "-q"}, text},
      {{"-q", "-LIST"}, text},
      {{"-list"}, Banner + text},
      {{"-list", "-json", "-q"}, json},
      {{"-Json", "-list"}, Banner + json},
      // Reading wins over changing: nothing is added or removed.
      {{"-a", "carol", "-p", "pw", "-h", "c:\\ftp\\bob", "-list", "-q"}, text},
      {{"-r", "bob", "-list", "-q"}, text},
      {{"-show", "bob", "-list", "-q"}, text},
  };
  for (const Case& c : cases) {
    ProgramResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args[0];
    EXPECT_EQ(r.output, c.output) << c.args[0];
  }
  EXPECT_EQ(PasswordFile(), odd.bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "c" / "ftpd"), fs::directory_iterator()), 1);
}

TEST_F(Gatelist, ShowPrintsOneUserOrSaysThatTheUserDoesNotExist) {
  OddFile odd;
  const std::string emptyName = "The user name must not be empty or contain \"|\", CR or LF. Nothing was changed.\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string output;
  } cases[] = {
      {{"-show", "bob", "-q"}, 0, "bob\tc:\\ftp\\bob\tA C\t\n"},
      {{"-SHOW", "bob"}, 0, Banner + "bob\tc:\\ftp\\bob\tA C\t\n"},
      {{"-show", "yes", "-json", "-q"}, 0,
       "{\"name\":\"yes\",\"home\":\"c:\\\\ftp\\\\yes\",\"read\":\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\",\"write\":\"Z\"}\n"},
      {{"-show", "lone", "-q"}, 0, "lone\t\t\t\n"},
      {{"-list", "-show", "half", "-q"}, 0, "half\t\t\t\n"},
      {{"-show", "Bob"}, 3, Banner + "User Bob does not exist.\n"},
      {{"-show", "mallory", "-q"}, 3, ""},
      {{"-show", "-q"}, 0, Banner + "-q\t\t\t\n"},  // the value is the next argument, whatever it looks like
      {{"-show", ""}, 4, Banner + emptyName},
      {{"-show"}, 4, "Missing value for -show.\n" + Banner + emptyName},
  };
  WritePasswordFile(odd.bytes + "\r\n-q\r\n");
  for (const Case& c : cases) {
    ProgramResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    EXPECT_EQ(r.output, c.output) << c.args.back();
  }
  EXPECT_EQ(PasswordFile(), odd.bytes + "\r\n-q\r\n");
}

TEST_F(Gatelist, ListingAMissingOrUnreadablePasswordFile) {
  ProgramResult none = Run({"-list", "-q"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.output, "");
  EXPECT_EQ(Run({"-show", "bob", "-q"}).exitCode, 3);
  EXPECT_FALSE(fs::exists(root / "c" / "ftpd" / "Ftpd.pas"));

  fs::create_directory(root / "c" / "ftpd" / "Ftpd.pas");
  ProgramResult directory = Run({"-list"});
  EXPECT_EQ(directory.exitCode, 3);
  EXPECT_EQ(directory.output, Banner + "The password file C:\\ftpd\\Ftpd.pas is not a regular file.\n"
                                       "Error, cannot read the password file C:\\ftpd\\Ftpd.pas.\n");
}

TEST_F(Gatelist, HashMethodComesFromTheOptionElseTheEnvironment) {
  struct Case {
    std::vector<std::string> args;
    std::string variable;  // ORFTPD_HASH, unset when empty
    std::string prefix;
  } cases[] = {
      {{}, "", ""},
      {{"-hash", "des"}, "", ""},
      {{"-hash", "sha512"}, "", "$6$"},
      {{"-HASH", "YesCrypt"}, "", "$y$"},
      {{}, "yescrypt", "$y$"},
      {{}, "SHA512", "$6$"},
      {{"-hash", "des"}, "yescrypt", ""},
      {{"-hash", "sha512"}, "md5", "$6$"},  // the variable is not looked at
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string user = "u" + std::to_string(n++);
    std::vector<std::string> args = {"-a", user, "-p", "secret9chars", "-h", "c:\\ftp\\bob", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string> env = Environment();
    if (!c.variable.empty()) env.push_back("ORFTPD_HASH=" + c.variable);
    ProgramResult r = RunProgram(GATELIST, args, env);
    ASSERT_EQ(r.exitCode, 0) << user << ": " << r.output;
    std::string hash = HashOf(user);
    EXPECT_TRUE(hash.starts_with(c.prefix)) << user << ": " << hash;
    if (c.prefix.empty()) {
      EXPECT_EQ(hash.size(), 13u) << user << ": " << hash;
    }
    EXPECT_EQ(Crypt("secret9chars", hash), hash) << user;
    // DES counts 8 characters; the others the whole password.
    EXPECT_EQ(Crypt("secret9c", hash) == hash, c.prefix.empty()) << user;
  }
}

TEST_F(Gatelist, NewHashesTakeFreshSaltsFromTheRandomSource) {
  // The clock stays the same: a DES salt drawn from it would repeat.
  for (const char* method : {"sha512", "yescrypt"}) {
    std::set<std::string> settings;
    for (int i = 0; i < 3; ++i) {
      std::string user = std::string(method) + std::to_string(i);
      ASSERT_EQ(Run({"-a", user, "-p", "pw", "-h", "c:\\ftp\\bob", "-hash", method, "-q"}).exitCode, 0);
      std::string hash = HashOf(user);
      settings.insert(hash.substr(0, hash.rfind('$')));
    }
    EXPECT_EQ(settings.size(), 3u) << method;
  }
}

TEST_F(Gatelist, AnUnknownHashMethodIsRefusedBeforeAnythingIsAsked) {
  WritePasswordFile("bob|ABS5SGh1EL6bk|c:\\ftp\\bob|0|0\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string variable;
    std::string message;
  } cases[] = {
      {{"-a", "carol", "-p", "pw", "-h", "c:\\ftp\\bob", "-hash", "md5"}, "",
       "Unknown hash method \"md5\" for -hash; use des, sha512 or yescrypt."},
      {{"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob", "-hash", ""}, "yescrypt",
       "Unknown hash method \"\" for -hash; use des, sha512 or yescrypt."},
      {{"-a", "carol"}, "bcrypt", "Unknown hash method \"bcrypt\" for ORFTPD_HASH; use des, sha512 or yescrypt."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = Environment();
    if (!c.variable.empty()) env.push_back("ORFTPD_HASH=" + c.variable);
    ProgramResult r = RunProgram(GATELIST, c.args, env);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.output, Banner + c.message + " Nothing was changed.\n");
  }
  EXPECT_EQ(PasswordFile(), "bob|ABS5SGh1EL6bk|c:\\ftp\\bob|0|0\r\n");
  // A removal stores no password: the variable does not matter to it.
  std::vector<std::string> env = Environment();
  env.push_back("ORFTPD_HASH=md5");
  EXPECT_EQ(RunProgram(GATELIST, {"-r", "bob", "-q"}, env).exitCode, 0);
}

TEST_F(Gatelist, AChangeKeepsTheUsersMethodUnlessTheHashOptionSaysOtherwise) {
  ASSERT_EQ(Run({"-a", "carol", "-p", "old", "-h", "c:\\ftp\\bob", "-hash", "yescrypt", "-q"}).exitCode, 0);
  std::string first = HashOf("carol");
  struct Case {
    std::vector<std::string> args;
    std::string prefix;
  } cases[] = {
      {{"-p", "new"}, "$y$"},
      {{"-p", "new", "-hash", "sha512"}, "$6$"},
      {{"-p", "new"}, "$6$"},
      {{"-p", "new", "-hash", "des"}, ""},
      {{"-p", "newer"}, ""},
      {{"-p", "new", "-hash", "yescrypt"}, "$y$"},
  };
  for (const Case& c : cases) {
    std::string before = HashOf("carol");
    std::vector<std::string> args = {"-a", "carol", "-h", "c:\\ftp\\bob", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(Run(args).exitCode, 0);
    std::string hash = HashOf("carol");
    EXPECT_TRUE(hash.starts_with(c.prefix)) << hash;
    EXPECT_EQ(Crypt(c.args[1], hash), hash);
    if (c.prefix.empty()) {
      EXPECT_EQ(hash.size(), 13u) << hash;
      // A DES change keeps the salt, as it always did.
      if (before.size() == 13) {
        EXPECT_EQ(hash.substr(0, 2), before.substr(0, 2));
      }
    } else if (before.starts_with(c.prefix)) {
      EXPECT_NE(hash.substr(0, hash.rfind('$')), before.substr(0, before.rfind('$'))) << "salt kept";
    }
  }
  EXPECT_NE(HashOf("carol"), first);
}

TEST_F(Gatelist, AStoredHashOfAnyKindGivenAsThePasswordIsKept) {
  for (const char* method : {"des", "sha512", "yescrypt"}) {
    ASSERT_EQ(Run({"-a", "carol", "-p", "pw", "-h", "c:\\ftp\\bob", "-hash", method, "-q"}).exitCode, 0);
    std::string stored = HashOf("carol");
    // Even where -hash names another method: the hash is no password to rehash.
    for (const char* other : {"des", "sha512", "yescrypt"}) {
      ASSERT_EQ(Run({"-a", "carol", "-p", stored, "-h", "c:\\ftp\\other", "-hash", other, "-q"}).exitCode, 0);
      EXPECT_EQ(HashOf("carol"), stored) << method << " with -hash " << other;
    }
    ASSERT_EQ(Run({"-a", "carol", "-p", stored, "-h", "c:\\ftp\\bob", "-q"}).exitCode, 0);
    EXPECT_EQ(PasswordFile(), "carol|" + stored + "|c:\\ftp\\bob|0|0\r\n");
  }
}

TEST_F(Gatelist, ADesRecordStaysByteForByteThroughChangesOfOthers) {
  ASSERT_EQ(Run({"-a", "bob", "-p", "secret", "-h", "c:\\ftp\\bob", "-readmap", "c", "-q"}).exitCode, 0);
  const std::string bob = PasswordFile();
  ExampleRandom random(34);  // the fixture's clock: the salt of the default path
  std::string salt = {char('A' + random.Next() % 26), char('A' + random.Next() % 26)};
  ASSERT_EQ(bob, "bob|" + Crypt("secret", salt) + "|c:\\ftp\\bob|4|0\r\n");
  std::vector<std::string> env = Environment();
  env.push_back("ORFTPD_HASH=yescrypt");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-a", "carol", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"},
           {"-a", "carol", "-p", "pw2", "-h", "c:\\ftp\\bob", "-hash", "sha512", "-q"},
           {"-a", "dave", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"},
           {"-r", "carol", "-q"}}) {
    ASSERT_EQ(RunProgram(GATELIST, args, env).exitCode, 0) << args[1];
    EXPECT_TRUE(PasswordFile().starts_with(bob)) << args[1];
  }
  EXPECT_EQ(PasswordFile(), bob + "dave|" + HashOf("dave") + "|c:\\ftp\\bob|0|0\r\n");
  EXPECT_TRUE(HashOf("dave").starts_with("$y$"));
}
