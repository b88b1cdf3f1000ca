// The dialogue as scripts and people meet it: answers piped without a
// terminal, keys arriving fast on a terminal, Backspace, and the terminal
// left as it was found however the program ends.
#include <signal.h>

#include <chrono>

#include "gatelistfixture.h"

using namespace gatelist_test;
using namespace std::chrono_literals;
using testing_support::ProgramResult;
using testing_support::PtySession;

TEST_F(Gatelist, PipedAnswersLandOnePerLineInTheOrderOfThePrompts) {
  // What cron, ssh -T and docker exec -i hand the program: no terminal, and
  // every answer on a line of its own, CR LF or LF.
  for (const std::string& input : {std::string("hal\nsecret\nc:\\ftp\\hal\nac\nd\n"),
                                   std::string("hal\r\nsecret\r\nc:\\ftp\\hal\r\nac\r\nd\r\n")}) {
    std::filesystem::remove(root / "c" / "ftpd" / "Ftpd.pas");
    ProgramResult r = Run({}, input);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(PasswordFile(), "hal|" + Crypt("secret", HashOf("hal")) + "|c:\\ftp\\hal|5|8\r\n") << r.output;
  }
}

TEST_F(Gatelist, APasswordTypedFastShowsOnlyStars) {
  // A paste or a password manager: one key after the other from the moment
  // the prompt shows, each written on its own, faster than the program reads.
  std::string password;
  for (int i = 0; i < 200; ++i) password += "7fR2x9Lq0ZpK3mWc8VbN4tYh6GdJ1sAe5UoI0rTz"[i % 40];
  for (int run = 0; run < 3; ++run) {
    std::filesystem::remove(root / "c" / "ftpd" / "Ftpd.pas");
    PtySession session(GATELIST, {"-a", "bob", "-h", "c:\\ftp\\bob", "-readmap", "c", "-writemap", ""},
                       Environment());
    ASSERT_TRUE(session.WaitFor("Please enter the password: ")) << session.Screen();
    for (char key : password) session.Type(std::string(1, key));
    session.Type("\r");
    EXPECT_EQ(session.Wait(), 0);
    EXPECT_NE(session.Screen().find("password: " + std::string(password.size(), '*') + "\r\n"), std::string::npos)
        << session.Screen();
    EXPECT_EQ(PasswordFile(), "bob|" + Crypt(password, HashOf("bob")) + "|c:\\ftp\\bob|4|0\r\n");
  }
}

TEST_F(Gatelist, TheTerminalIsPutBackWhenTheProgramIsStoppedAtAKeyPrompt) {
  // The dialogue's prompts, each with its answer; a case stops at one of them.
  const std::pair<std::string, std::string> dialogue[] = {
      {"Please enter the username: ", "bob\r"},
      {"Please enter the password: ", "pw\r"},
      {"including drive letter:\r\n", "c:\\ftp\\bob\r"},
      {"add read permission to:\r\n", "c\r"},
      {"add write permission to:\r\n", "\r"},
  };
  struct Case {
    size_t stop;     // the prompt at which the program is stopped
    bool interrupt;  // Ctrl-C at the keyboard, else SIGTERM from another process
  } cases[] = {{1, true}, {1, false}, {3, true}, {4, false}};
  for (const Case& c : cases) {
    // The terminal as a program finds it; the dialogue holds it in key mode
    // from its first prompt on.
    PtySession fresh("/bin/true", {}, {});
    fresh.Wait();
    termios before = fresh.Settings();
    PtySession session(GATELIST, {}, Environment());
    ASSERT_TRUE(session.WaitFor(dialogue[0].first)) << session.Screen();
    for (size_t i = 0; i < c.stop; ++i) {
      ASSERT_TRUE(session.WaitFor(dialogue[i].first)) << session.Screen();
      session.Type(dialogue[i].second);
    }
    const std::string& prompt = dialogue[c.stop].first;
    ASSERT_TRUE(session.WaitFor(prompt)) << session.Screen();
    ASSERT_TRUE(session.WaitForKeyMode()) << prompt;
    if (c.interrupt)
      session.Type("\x03");
    else
      session.Signal(SIGTERM);
    EXPECT_EQ(session.Wait(), -1) << prompt;
    termios after = session.Settings();
    EXPECT_EQ(after.c_lflag, before.c_lflag) << prompt;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << prompt;
    EXPECT_TRUE(after.c_lflag & ECHO) << prompt;
    EXPECT_EQ(PasswordFile(), "") << prompt;
  }
}

TEST_F(Gatelist, TheTerminalsEraseKeyIsTheBackspaceKey) {
  // A Linux terminal's Backspace key sends its erase character, DEL.
  PtySession session(GATELIST, {"-a", "bob", "-h", "c:\\ftp\\bob"}, Environment());
  ASSERT_EQ(session.Settings().c_cc[VERASE], 0x7F);
  ASSERT_TRUE(session.WaitFor("Please enter the password: ")) << session.Screen();
  session.Type("se\x7Ft\r");
  ASSERT_TRUE(session.WaitFor("read permission to:\r\n")) << session.Screen();
  session.Type("cd\x7F" "e\r");
  ASSERT_TRUE(session.WaitFor("cd\be\r\n")) << session.Screen();
  session.Type("\r");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(PasswordFile(), "bob|" + Crypt("se\bt", HashOf("bob")) + "|c:\\ftp\\bob|28|0\r\n");
}

TEST_F(Gatelist, CtrlZAtThePasswordPromptGivesTheShellItsTerminalAndFgTakesItBack) {
  // A shell with job control, as an administrator has it: bash with line
  // editing of its own, dash with the terminal's.
  for (const std::vector<std::string>& shell : {std::vector<std::string>{"/bin/bash", "--norc", "--noprofile", "-i"},
                                                 std::vector<std::string>{"/bin/dash", "-i"}}) {
    std::filesystem::remove(root / "c" / "ftpd" / "Ftpd.pas");
    std::vector<std::string> env = Environment();
    env.push_back("PS1=$ ");
    PtySession session(shell[0], {shell.begin() + 1, shell.end()}, env);
    ASSERT_TRUE(session.WaitFor("$ ")) << session.Screen();
    session.Type(std::string(GATELIST) + " -a bob -h 'c:\\ftp\\bob' -readmap c -writemap ''\r");
    ASSERT_TRUE(session.WaitFor("Please enter the password: ")) << shell[0] << session.Screen();
    ASSERT_TRUE(session.WaitForKeyMode()) << shell[0];
    session.Type("sec");
    ASSERT_TRUE(session.WaitFor("password: ***")) << shell[0] << session.Screen();
    session.Type("\x1a");
    ASSERT_TRUE(session.WaitFor("Stopped")) << shell[0] << session.Screen();
    ASSERT_TRUE(session.WaitFor("$ ")) << shell[0] << session.Screen();
    size_t stopped = session.Screen().size();
    // The shell's own input is echoed again, by the terminal or by the shell.
    session.Type("fg\r");
    ASSERT_TRUE(session.WaitFor("fg")) << shell[0] << session.Screen();
    // The prompt shown again, not the one before the stop: keys typed
    // before it would meet the shell's terminal settings.
    ASSERT_TRUE(session.WaitFor("\nPlease enter the password: ***", std::chrono::seconds(10), stopped))
        << shell[0] << session.Screen();
    ASSERT_TRUE(session.WaitForKeyMode()) << shell[0];
    session.Type("ret\r");
    ASSERT_TRUE(session.WaitFor("User bob added successfully.")) << shell[0] << session.Screen();
    session.Type("exit\r");
    session.Wait();
    EXPECT_EQ(session.Screen().find("ret", stopped), std::string::npos) << shell[0] << session.Screen();
    EXPECT_EQ(PasswordFile(), "bob|" + Crypt("secret", HashOf("bob")) + "|c:\\ftp\\bob|4|0\r\n") << shell[0];
  }
}

TEST_F(Gatelist, AnswersPastedAtOnceLandInOrderAndThePasswordNeverShows) {
  PtySession session(GATELIST, {}, Environment());
  ASSERT_TRUE(session.WaitFor("Please enter the username: ")) << session.Screen();
  // The erase key takes back a character of a word answer.
  session.Type("bx\x7Fob\rsecret\rc:\\ftp\\bob\rc\rcd\r");
  EXPECT_EQ(session.Wait(), 0) << session.Screen();
  EXPECT_EQ(session.Screen().find("secret"), std::string::npos) << session.Screen();
  EXPECT_NE(session.Screen().find("Please enter the username: bx\b \bob\r\n"
                                  "Please enter the password: ******\r\n"
                                  "Please enter the full path user's home directory including drive letter:\r\n"
                                  "c:\\ftp\\bob\r\n"
                                  "Please enter the drive letters to add read permission to:\r\nc\r\n"
                                  "Please enter the drive letters to add write permission to:\r\ncd\r\n"),
            std::string::npos)
      << session.Screen();
  EXPECT_EQ(PasswordFile(), "bob|" + Crypt("secret", HashOf("bob")) + "|c:\\ftp\\bob|4|12\r\n");
}
