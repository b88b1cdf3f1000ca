// Gatelist from the command line: options, messages, exit codes, the password
// file and the access-list attribute, and the dialogue on a terminal.
#include "gatelistfixture.h"

namespace fs = std::filesystem;
using namespace gatelist_test;
using testing_support::ProgramResult;
using testing_support::PtySession;
using testing_support::RunProgram;

// The help comes without the banner, even after -q. Arguments are handled from left to right: an
// unknown one is reported before the help, while nothing after -? is looked at and the -a before
// it is not carried out.
TEST_F(Gatelist, HelpIsPrintedWhateverCameBefore) {
  const std::string help =
      "Quorvane FTPD Password Utility\n"
      "Gatelist.exe  Version 1.0  7.13.95\n"
      "Usage: (1) Gatelist.exe\n"
      "       (2) Gatelist.exe -r username [-quiet]\n"
      "       (3) Gatelist.exe [-a username] [-p password] [-h homedirectory]\n"
      "                        [-readmap map] [-writemap map] [-quiet]\n"
      "       (4) Gatelist.exe [-?]\n"
      "\n"
      "(1) The program will prompt for all parameters. Interactive mode.\n"
      "(2) -r will remove the user specified. [-quiet] will produce no output.\n"
      "(3) This form can be used for interactive or non-interactive. If\n"
      "    [-a], [-p], & [-h] are given, non-interactive mode is assumed and the\n"
      "    program will not prompt for further parameters.\n"
      "(4) [-?] will produce this output and exit.\n"
      "\n"
      "Parameter summary:\n"
      "  -r        -- Remove the user specified. The username must be specified.\n"
      "  -q        -- Produce no output. Useful for non-interactive sessions.\n"
      "               Ignored for interactive sessions.\n"
      "  -a        -- Add the user specified. The username must be specified.\n"
      "  -p        -- Use this password. The password must be specified.\n"
      "  -h        -- Use this directory for the user's home directory.\n"
      "  -readmap  -- Grant full read privileges to the drives specified in map.\n"
      "  -writemap -- Grant full write privileges to the drives specified in map.\n"
      "  -?        -- Print help and exit.\n";
  struct Case {
    std::vector<std::string> args;
    std::string before;
  } cases[] = {
      {{"-?"}, ""},
      {{"-q", "-?"}, ""},
      {{"-x", "-?"}, "Unknown argument -x ignored.\n"},
      {{"-a", "bob", "-?", "-r", "bob"}, ""},
  };
  for (const Case& c : cases) {
    ProgramResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, c.before + help);
  }
  EXPECT_EQ(PasswordFile(), "");
}

TEST_F(Gatelist, MissingOrEmptyOrftpdEndsWithCode1) {
  // An empty variable does not exist on the original system.
  struct Case {
    // True sets the variable to an empty text, false leaves it unset. Both must end alike.
    bool empty;
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {false, {"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob"}, Banner + "Error locating ORFTPD environment variable.\n"},
      {true, {"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob"}, Banner + "Error locating ORFTPD environment variable.\n"},
      {false, {"-r", "bob", "-q"}, ""},
      {true, {"-r", "bob", "-q"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = Environment("");
    if (c.empty) env.push_back("ORFTPD=");
    ProgramResult r = RunProgram(GATELIST, c.args, env);
    EXPECT_EQ(r.exitCode, 1) << c.empty;
    EXPECT_EQ(r.output, c.output) << c.empty;
  }
  // An empty directory joined with the file name would lead to the root of a drive, so this is
  // where a file written in spite of the error could turn up.
  EXPECT_FALSE(fs::exists(root / "c" / "Ftpd.pas"));
}

TEST_F(Gatelist, QuietAddWritesTheRecordAndNothingElse) {
  // The map may hold blanks, commas and colons, and case does not matter: A is bit 0 and C is bit
  // 2, so "A, c:" is stored as 1 + 4 = 5. Without -writemap the other mask is 0.
  ProgramResult r = Run({"-a", "bob", "-p", "secret", "-h", "c:\\ftp\\bob", "-readmap", "A, c:", "-q"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");

  // The salt comes from the example generator seeded with the clock's hundredths.
  ExampleRandom random(34);
  // The order of the two draws matters, as the first letter comes from the first number. A braced
  // list is evaluated from left to right, so the calls cannot change places. The remainder by 26
  // keeps each letter between A and Z.
  std::string salt = {char('A' + random.Next() % 26), char('A' + random.Next() % 26)};
  EXPECT_EQ(PasswordFile(), "bob|" + Crypt("secret", salt) + "|c:\\ftp\\bob|5|0\r\n");
}

// The option that silences the program is -q. The longer -quiet is reported as unknown while the
// arguments are read, hence before the banner, and the rest of the output appears as usual.
TEST_F(Gatelist, AddReportsEachStep) {
  ProgramResult r = Run({"-a", "bob", "-p", "secret", "-h", "c:\\ftp\\bob", "-readmap", "ac", "-writemap", "xyz",
                         "-quiet"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "Unknown argument -quiet ignored.\n" + Banner +
                          "Adding information, please wait ...\n"
                          "Adding read privilege to these drives: A C \n"
                          "Adding write privilege to these drives: X Y Z \n"
                          "User bob added successfully.\n");
  // X, Y and Z are the bits 23, 24 and 25: 8388608 + 16777216 + 33554432 = 58720256. The search
  // begins behind the hash, so the test need not know the salt.
  EXPECT_NE(PasswordFile().find("|c:\\ftp\\bob|5|58720256\r\n"), std::string::npos);
}

TEST_F(Gatelist, AddPutsTheUserIntoTheHomeDirectorysReadList) {
  ASSERT_EQ(Run({"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"}).exitCode, 0);
  fs::path home = root / "c" / "ftp" / "bob";
  // After deff0000 comes the number of names, 0100 for one, then for the name fdff and its length,
  // 0300 for three letters. Both numbers have their low byte first.
  EXPECT_EQ(XattrHex(home, "TORVELD.FTPDC.READ"), "deff00000100fdff0300" + Hex("bob"));

  fs::create_directories(root / "c" / "shared");
  ASSERT_EQ(Run({"-a", "ann", "-p", "pw", "-h", "C:\\SHARED", "-q"}).exitCode, 0);
  // Ann's home was given in capitals and carl's in small letters, but both names must land in the
  // list of the one directory. When ann is added again below, she keeps her first place and the
  // count stays at 2.
  ASSERT_EQ(Run({"-a", "carl", "-p", "pw", "-h", "c:\\shared", "-q"}).exitCode, 0);
  ASSERT_EQ(Run({"-a", "ann", "-p", "new", "-h", "c:\\shared", "-q"}).exitCode, 0);  // already listed
  EXPECT_EQ(XattrHex(root / "c" / "shared", "TORVELD.FTPDC.READ"),
            "deff00000200fdff0300" + Hex("ann") + "fdff0400" + Hex("carl"));

  // Removing a user takes the name out of the home's list, and the last name
  // out takes the list away.
  ASSERT_EQ(Run({"-r", "bob", "-q"}).exitCode, 0);
  // XattrHex says "missing" when the attribute is not there, so an empty list left behind would
  // fail here.
  EXPECT_EQ(XattrHex(home, "TORVELD.FTPDC.READ"), "missing");
}

TEST_F(Gatelist, ChangingAUserKeepsTheSaltAndMovesTheRecordToTheEnd) {
  ASSERT_EQ(Run({"-a", "bob", "-p", "old", "-h", "c:\\ftp\\bob", "-q"}).exitCode, 0);
  // Another clock time gives the generator another seed. If bob were given a new salt further
  // down, it would come from 77 and not from the 34 his first one was made with.
  clock = "2026-12-21 10:11:12.77";
  ASSERT_EQ(Run({"-a", "ann", "-p", "pw", "-h", "c:\\ann", "-q"}).exitCode, 0);
  std::string oldHash = HashOf("bob");
  std::string annLine = "ann|" + HashOf("ann") + "|c:\\ann|0|0\r\n";

  ASSERT_EQ(Run({"-a", "bob", "-p", "new", "-h", "d:\\bob", "-readmap", "d", "-q"}).exitCode, 0);
  // The whole old hash can stand in for the salt, because the traditional crypt looks at no more
  // than its first two characters. The next check confirms that these two stay.
  std::string newHash = Crypt("new", oldHash);
  EXPECT_EQ(newHash.substr(0, 2), oldHash.substr(0, 2));
  // Bob's record stood before ann's and now follows it: a change takes the old line out and
  // appends the new one. Drive D is bit 3, hence 8.
  EXPECT_EQ(PasswordFile(), annLine + "bob|" + newHash + "|d:\\bob|8|0\r\n");

  // The stored hash given as the password keeps the hash as it is.
  ASSERT_EQ(Run({"-a", "bob", "-p", newHash, "-h", "d:\\bob", "-q"}).exitCode, 0);
  // The drive masks are not carried over from the old record: without -readmap in this call the 8
  // becomes 0.
  EXPECT_EQ(PasswordFile(), annLine + "bob|" + newHash + "|d:\\bob|0|0\r\n");
}

TEST_F(Gatelist, RemovalKeepsEveryOtherLineInOrder) {
  // The lines end in different ways: CR LF, a bare LF behind bob, a blank line, and no line end at
  // all behind carl. Bob with a capital is another user, as names are compared with their case.
  WritePasswordFile("ann|AAx|c:\\a|1|0\r\nbob|BBx|c:\\b|2|0\n\r\nBob|CCx|c:\\B|4|0\r\ncarl|DDx|c:\\c|0|0");
  ProgramResult r = Run({"-R", "bob"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, Banner + "User bob successfully removed.\n");
  // The blank line stays where it was, and the last line, which had no end, is given CR LF.
  EXPECT_EQ(PasswordFile(), "ann|AAx|c:\\a|1|0\r\n\r\nBob|CCx|c:\\B|4|0\r\ncarl|DDx|c:\\c|0|0\r\n");

  r = Run({"-r", "bob"});
  // Exit code 3 means that there was no such user to remove. Bob went in the run before, and Bob
  // does not match.
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.output, Banner + "User bob not removed.\n");

  // The later option names the user, and removal wins over adding.
  EXPECT_EQ(Run({"-r", "bob", "-a", "carl", "-q"}).exitCode, 0);
  EXPECT_EQ(PasswordFile(), "ann|AAx|c:\\a|1|0\r\n\r\nBob|CCx|c:\\B|4|0\r\n");
}

TEST_F(Gatelist, RemovingTheOnlyUserLeavesAnEmptyFile) {
  ASSERT_EQ(Run({"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"}).exitCode, 0);
  EXPECT_EQ(Run({"-r", "bob", "-q"}).exitCode, 0);
  // PasswordFile also gives an empty text when there is no file, as the tests that write nothing
  // rely on, so the file's existence has to be checked on its own.
  EXPECT_TRUE(fs::exists(root / "c" / "ftpd" / "Ftpd.pas"));
  EXPECT_EQ(PasswordFile(), "");
  EXPECT_EQ(Run({"-r", "nobody", "-q"}).exitCode, 3);
}

TEST_F(Gatelist, AHandEditedLastLineWithoutLineEndIsFound) {
  WritePasswordFile("ann|AAx|c:\\a|1|0\nbob|" + Crypt("pw", "XY") + "|c:\\b|2|0");
  ASSERT_EQ(Run({"-a", "bob", "-p", "pw2", "-h", "c:\\b", "-q"}).exitCode, 0);
  // The salt XY shows that bob's old record was found, since a new user would get a generated
  // salt. Rewriting the file also turns the bare LF behind ann into CR LF.
  EXPECT_EQ(PasswordFile(), "ann|AAx|c:\\a|1|0\r\nbob|" + Crypt("pw2", "XY") + "|c:\\b|0|0\r\n");
}

TEST_F(Gatelist, OrftpdWithOrWithoutTrailingBackslashNamesTheSameFile) {
  for (const char* orftpd : {"C:\\ftpd", "C:\\ftpd\\", "c:/ftpd/"}) {
    // The file of the round before must go, or it would satisfy the check below even if this
    // spelling led somewhere else.
    fs::remove(root / "c" / "ftpd" / "Ftpd.pas");
    ProgramResult r = RunProgram(GATELIST, {"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob", "-q"}, Environment(orftpd));
    EXPECT_EQ(r.exitCode, 0) << orftpd;
    EXPECT_NE(PasswordFile().find("bob|"), std::string::npos) << orftpd;
  }
}

// Each value here would break the file's format or exceed a limit. The line break in the home
// directory would begin a second record, for mallory, with 67108863 in both masks, which is 2^26 -
// 1 and so all 26 drives. The map of 32 letters is one over the limit.
TEST_F(Gatelist, UnsafeOrOversizedInputIsRefusedAndChangesNothing) {
  WritePasswordFile("ann|AAx|c:\\a|1|0\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-a", "bob|x", "-p", "pw", "-h", "c:\\b"}, "The user name must not be empty or contain \"|\", CR or LF."},
      {{"-a", "", "-p", "pw", "-h", "c:\\b"}, "The user name must not be empty or contain \"|\", CR or LF."},
      {{"-a", "bob", "-p", "pw", "-h", "c:\\b\r\nmallory|AAx|c:\\|67108863|67108863"},
       "The home directory must not contain \"|\", CR or LF."},
      {{"-a", "bob", "-p", "pw", "-h", "c:\\b", "-readmap", std::string(32, 'a')},
       "A drive map is longer than 31 characters."},
  };
  for (const Case& c : cases) {
    ProgramResult r = Run(c.args);
    // Exit code 4 stands for refused input, as opposed to 1 for the missing variable and 3 for a
    // user who was not found.
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.output, Banner + c.message + " Nothing was changed.\n");
  }
  EXPECT_EQ(PasswordFile(), "ann|AAx|c:\\a|1|0\r\n");
}

TEST_F(Gatelist, AStoredHashWithoutAUsableSaltIsReplacedWithAFreshSalt) {
  // Locked or hand-made entries: nothing crypt takes as a salt.
  ExampleRandom random(34);
  std::string fresh = {char('A' + random.Next() % 26), char('A' + random.Next() % 26)};
  for (const char* stored : {"*", "!!broken", "!", "", "A"}) {
    // The file is written anew in each round because the run changes it: bob starts in front of
    // ann and ends behind her.
    WritePasswordFile("bob|" + std::string(stored) + "|c:\\ftp\\bob|0|0\r\nann|AAx|c:\\a|1|0\r\n");
    ProgramResult r = Run({"-a", "bob", "-p", "pw", "-h", "c:\\ftp\\bob"});
    EXPECT_EQ(r.exitCode, 0) << stored << ": " << r.output;
    EXPECT_NE(r.output.find("User bob added successfully.\n"), std::string::npos) << stored;
    // The clock stands still between the runs, so every round draws the same fresh salt. The old
    // entry is not kept in any form.
    EXPECT_EQ(PasswordFile(), "ann|AAx|c:\\a|1|0\r\nbob|" + Crypt("pw", fresh) + "|c:\\ftp\\bob|0|0\r\n") << stored;
  }
}

TEST_F(Gatelist, AnOptionWithoutValueIsReportedUnlessQuiet) {
  // With no drives to name, the two privilege lines still appear and end in the blank after the
  // colon.
  const std::string added =
      "Adding information, please wait ...\n"
      "Adding read privilege to these drives: \n"
      "Adding write privilege to these drives: \n"
      "User bob added successfully.\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string output;
  } cases[] = {
      {{"-a", "bob", "-h", "c:\\ftp\\bob", "-p", "pw", "-q", "-readmap"}, 0, ""},
      {{"-a", "bob", "-h", "c:\\ftp\\bob", "-p", "pw", "-readmap"}, 0, "Missing value for -readmap.\n" + Banner + added},
      // The dialogue that follows is not quiet, but like the banner the note is left out.
      {{"-q", "-a"}, 4,
       "Please enter the username: The input ended before the user name was given. Nothing was changed.\n"},
  };
  for (const Case& c : cases) {
    ProgramResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_EQ(r.output, c.output);
  }
}

TEST_F(Gatelist, ARemovalWithoutAUserNameIsRefused) {
  // Blank lines and a nameless record, which an empty name would match.
  const std::string file = "ann|AAx|c:\\a|1|0\r\n\r\n|BBx|c:\\b|2|0\r\n";
  WritePasswordFile(file);
  // A removal checks the name by the same rule as an addition and refuses it with the same text.
  // With -q just the exit code 4 is left to tell of it.
  const std::string refused = "The user name must not be empty or contain \"|\", CR or LF. Nothing was changed.\n";
  struct Case {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"-r", ""}, Banner + refused},
      {{"-r", "", "-q"}, ""},
      {{"-r"}, "Missing value for -r.\n" + Banner + refused},
      {{"-q", "-r"}, ""},  // never the add dialogue
      {{"-a", "bob", "-r"}, "Missing value for -r.\n" + Banner + refused},
  };
  for (const Case& c : cases) {
    // The input holds answers to all five questions of the dialogue. A run that slipped into it
    // would add bob and change the file, which the checks below would notice.
    ProgramResult r = Run(c.args, "bob\npw\nc:\\ftp\\bob\n\n\n");
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(PasswordFile(), file);
  }
}

TEST_F(Gatelist, AHomeDirectoryThatCannotWorkIsAcceptedWithAWarning) {
  // The directory exists under its UTF-8 name, so the warning does not come from a missing
  // directory: the two bytes of the ü are read as two characters of the code page.
  fs::create_directories(root / "c" / "ftp" / "jürgen");
  std::ofstream(root / "c" / "ftp" / "notes.txt") << "a file\n";
  struct Case {
    std::string home;
    std::string reason;
  } cases[] = {
      {"ftp\\bob", "is not a full path with a drive letter"},
      {"\\ftp\\bob", "is not a full path with a drive letter"},
      {"q:\\ftp\\bob", "is on drive q:, which is not mapped"},
      // Typed on a UTF-8 terminal; the code page makes other characters of it.
      {"c:\\ftp\\jürgen", "is read in the system code page as c:\\ftp\\j├╝rgen"},
      {"c:\\ftp\\carol", "does not exist"},
      {"c:\\ftp\\notes.txt", "is not a directory"},
  };
  for (const Case& c : cases) {
    fs::remove(root / "c" / "ftpd" / "Ftpd.pas");
    ProgramResult r = Run({"-a", "bob", "-p", "pw", "-h", c.home});
    EXPECT_EQ(r.exitCode, 0) << c.home;
    // Cutting the output at the first line of the adding step leaves what came before it, the
    // banner and one warning.
    EXPECT_EQ(r.output.substr(0, r.output.find("Adding information")),
              Banner + "Warning: the home directory " + c.home + " " + c.reason + ".\n");
    // The record holds the path just as it was typed, whatever the warning said about it.
    EXPECT_NE(PasswordFile().find("|" + c.home + "|0|0\r\n"), std::string::npos) << c.home;

    // The same call with -q drops the warning and still succeeds, so a quiet caller learns nothing
    // of the doubt about the path.
    r = Run({"-a", "bob", "-p", "pw", "-h", c.home, "-q"});
    EXPECT_EQ(r.exitCode, 0) << c.home;
    EXPECT_EQ(r.output, "") << c.home;
  }
}

TEST_F(Gatelist, InteractiveInputEndingEarlyChangesNothing) {
  // The input ends after the first answer, at the password prompt. The record is written after the
  // last answer, so no part of it may reach the file.
  ProgramResult r = Run({}, "bob\n");
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(PasswordFile(), "");
  EXPECT_NE(r.output.find("Nothing was changed."), std::string::npos);
}

TEST_F(Gatelist, InteractiveSessionOnATerminal) {
  PtySession session(GATELIST, {}, Environment());
  ASSERT_TRUE(session.WaitFor("Quorvane FTPD Password Utility\r\nGatelist.exe  Version 1.0  7.13.95\r\n\r\n"
                              "Please enter the username: "))
      << session.Screen();
  session.Type("bob\r");
  ASSERT_TRUE(session.WaitFor("Please enter the password: ")) << session.Screen();
  // The \b is sent as a key like the others and gets a star of its own, which makes four stars for
  // s, e, Backspace and t.
  session.Type("se\bt\r");
  ASSERT_TRUE(session.WaitFor("****\r\nPlease enter the full path user's home directory including drive letter:\r\n"))
      << session.Screen();
  session.Type("c:\\ftp\\bob\r");
  ASSERT_TRUE(session.WaitFor("Please enter the drive letters to add read permission to:\r\n")) << session.Screen();
  session.Type("cd\r");
  ASSERT_TRUE(session.WaitFor("cd\r\nPlease enter the drive letters to add write permission to:\r\n"))
      << session.Screen();
  session.Type("D\r");
  EXPECT_EQ(session.Wait(), 0);
  // The letters are echoed as typed and listed in capitals. The terminal turns each line feed of
  // the program into CR LF.
  EXPECT_NE(session.Screen().find("D\r\nAdding information, please wait ...\r\n"
                                  "Adding read privilege to these drives: C D \r\n"
                                  "Adding write privilege to these drives: D \r\n"
                                  "User bob added successfully.\r\n"),
            std::string::npos)
      << session.Screen();
  // The Backspace is part of the password.
  EXPECT_EQ(PasswordFile(), "bob|" + Crypt("se\bt", HashOf("bob")) + "|c:\\ftp\\bob|12|8\r\n");
}

TEST_F(Gatelist, AnIncompleteCommandLineIsCompletedInteractivelyAndQuietIsIgnored) {
  PtySession session(GATELIST, {"-a", "bob", "-q"}, Environment());
  ASSERT_TRUE(session.WaitFor("Please enter the password: ")) << session.Screen();
  // The name came with -a, so the dialogue leaves out that question and begins with the first
  // value that is missing.
  EXPECT_EQ(session.Screen().find("username"), std::string::npos);
  session.Type("pw\r");
  ASSERT_TRUE(session.WaitFor("including drive letter:\r\n")) << session.Screen();
  session.Type("c:\\ftp\\bob\r");
  ASSERT_TRUE(session.WaitFor("read permission to:\r\n")) << session.Screen();
  session.Type("\r");
  ASSERT_TRUE(session.WaitFor("write permission to:\r\n")) << session.Screen();
  session.Type("\r");
  EXPECT_EQ(session.Wait(), 0);
  // A quiet run would print no such line. Since -h and -p were missing, the dialogue ran and -q
  // lost its effect.
  EXPECT_NE(session.Screen().find("User bob added successfully."), std::string::npos) << session.Screen();
}

TEST_F(Gatelist, AWordTypedAheadAnswersTheNextQuestion) {
  PtySession session(GATELIST, {"-p", "pw"}, Environment());
  ASSERT_TRUE(session.WaitFor("Please enter the username: ")) << session.Screen();
  // A blank ends a word answer. The user name takes "bob" and the rest waits for the next word
  // question, the home directory, as the password question is dropped by -p.
  session.Type("bob c:\\ftp\\bob\r");
  ASSERT_TRUE(session.WaitFor("including drive letter:\r\nPlease enter the drive letters to add read permission to:"))
      << session.Screen();
  // The two bare returns answer the read and the write question with no drives, which the record
  // shows as 0 and 0.
  session.Type("\r\r");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_NE(PasswordFile().find("bob|"), std::string::npos);
  EXPECT_NE(PasswordFile().find("|c:\\ftp\\bob|0|0\r\n"), std::string::npos);
}

TEST_F(Gatelist, AHomeThatALinkOrAnotherUserCanMoveIsAcceptedWithAWarning) {
  fs::path ftp = root / "c" / "ftp";
  fs::create_directories(root / "elsewhere" / "dora");
  // Here the home itself is the link, while "via" below is a link on the way to a real directory.
  // The two get different warnings, and the second names the place it leads to.
  fs::create_directory_symlink(root / "elsewhere", ftp / "etc");
  fs::create_directories(ftp / "open" / "ann");
  // The mode is set in a separate step because the process's umask may take write permission away
  // from a directory as it is created.
  fs::permissions(ftp / "open", fs::perms(0777));
  fs::create_directories(ftp / "public" / "carl");
  fs::permissions(ftp / "public", fs::perms(01777));  // sticky: nobody can move another's home
  fs::create_directory_symlink(root / "elsewhere", ftp / "via");
  struct Case {
    std::string home;
    std::string reason;  // "" for none
  } cases[] = {
      {"c:\\ftp\\etc", "is a symbolic link"},
      {"c:\\ftp\\via\\dora", "leads through a symbolic link to " + (root / "elsewhere" / "dora").string()},
      {"c:\\ftp\\open\\ann",
       "lies below " + (ftp / "open").string() + ", which a user other than root and you may write"},
      {"c:\\ftp\\public\\carl", ""},
  };
  for (const Case& c : cases) {
    // The same user is entered in each round, so her record is replaced, and the file check finds
    // the home directory of this round.
    ProgramResult r = Run({"-a", "eve", "-p", "pw", "-h", c.home});
    EXPECT_EQ(r.exitCode, 0) << c.home;
    std::string warning = c.reason.empty() ? "" : "Warning: the home directory " + c.home + " " + c.reason + ".\n";
    EXPECT_EQ(r.output.substr(0, r.output.find("Adding information")), Banner + warning) << c.home;
    EXPECT_NE(PasswordFile().find("|" + c.home + "|0|0\r\n"), std::string::npos) << c.home;
  }
  // Giving a directory to another user takes root's rights, so other callers skip this part. An
  // owner can write to his directory or grant himself that right, so a foreign owner above the
  // home is enough for the warning.
  if (geteuid() == 0) {
    fs::create_directories(ftp / "owned" / "fred");
    ASSERT_EQ(chown((ftp / "owned").c_str(), 65534, 65534), 0);
    ProgramResult r = Run({"-a", "fred", "-p", "pw", "-h", "c:\\ftp\\owned\\fred"});
    EXPECT_NE(r.output.find("Warning: the home directory c:\\ftp\\owned\\fred lies below " + (ftp / "owned").string() +
                            ", which a user other than root and you may write.\n"),
              std::string::npos)
        << r.output;
  }
}
