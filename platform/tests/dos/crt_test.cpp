// Text-mode streams, the keyboard and the command processor.
#include "hostfiles.h"

#include <platform/commandline.h>
#include <platform/crt.h>
#include <platform/dos.h>
#include <testing/childprocess.h>
#include <testing/process.h>
#include <testing/tempdrives.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

namespace {

class Crt : public ::testing::Test {
 protected:
  std::string C(std::string_view below) const { return drives.Host('C', below); }
  testing_support::TempDrives drives;
};

std::string ReadStream(FILE* f) {
  std::string text;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

TEST_F(Crt, TextModeWritesCrLf) {
  std::filesystem::create_directory(C("Logs"));
  FILE* f = PlatFopen("C:\\logs\\install.log", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("Log Open\nline\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadHostFile(C("Logs/install.log")), "Log Open\r\nline\r\n");
  f = PlatFopen("C:\\logs\\install.log", "a");
  std::fputs("Log Closed\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadHostFile(C("Logs/install.log")), "Log Open\r\nline\r\nLog Closed\r\n");
}

TEST_F(Crt, TextModeReadsCrLfAsLf) {
  // A CR LF split across the stream's reads, a lone CR and a CR at the end.
  std::string block(65535, 'a');
  WriteHostFile(C("in.txt"), block + "\r\nx\ry\nz\r");
  FILE* f = PlatFopen("IN.TXT", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadStream(f), block + "\nx\ry\nz\r");
}

TEST_F(Crt, TellingTheTextPositionLosesNothing) {
  std::string raw, text;
  for (int i = 0; i < 20000; ++i) {
    raw += "line " + std::to_string(i) + "\r\n";
    text += "line " + std::to_string(i) + "\n";
  }
  WriteHostFile(C("lines.txt"), raw);
  FILE* f = PlatFopen("lines.txt", "r");
  ASSERT_NE(f, nullptr);
  std::string read;
  for (int c; read.size() < 100 && (c = std::fgetc(f)) != EOF;) read += static_cast<char>(c);
  EXPECT_EQ(std::ftell(f), 100) << "the bytes delivered so far";
  for (int c; (c = std::fgetc(f)) != EOF;) {
    read += static_cast<char>(c);
    if (read.size() == 150000) {
      EXPECT_EQ(std::ftell(f), 150000);
    }
  }
  std::fclose(f);
  EXPECT_EQ(read.size(), text.size());
  EXPECT_TRUE(read == text);
}

TEST_F(Crt, BinaryModeKeepsBytes) {
  FILE* f = PlatFopen("bin.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("a\nb\r\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadHostFile(C("bin.dat")), "a\nb\r\n");
  EXPECT_EQ(ReadStream(PlatFopen("bin.dat", "rb")), "a\nb\r\n");
}

TEST_F(Crt, ExclusiveWritingCreatesOnlyANewFile) {
  FILE* f = PlatFopen("new.log", "wx");
  ASSERT_NE(f, nullptr);
  std::fputs("first\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadHostFile(C("new.log")), "first\r\n");
  EXPECT_EQ(PlatFopen("new.log", "wx"), nullptr);
  EXPECT_EQ(errno, EEXIST);
  std::filesystem::create_symlink(C("target.txt"), C("planted.log"));
  EXPECT_EQ(PlatFopen("planted.log", "wx"), nullptr) << "a link is never followed";
  EXPECT_FALSE(HostExists(C("target.txt")));
  EXPECT_EQ(ReadHostFile(C("new.log")), "first\r\n");
}

TEST_F(Crt, OpenFailures) {
  EXPECT_EQ(PlatFopen("missing.txt", "r"), nullptr);
  EXPECT_EQ(PlatFopen("no\\dir\\x.txt", "w"), nullptr);
  EXPECT_EQ(PlatFopen("x.txt", "q"), nullptr);
  EXPECT_FALSE(HostExists(C("x.txt")));
}

TEST_F(Crt, KeysComeFromInputWithoutATerminal) {
  auto result = testing_support::RunProgram(KEYECHO, {}, {}, "ab\r\ncd\ne\bf\r");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "ab|cd|e\bf|");
}

// Waits until the terminal's echo is off, that is until getch is reading.
bool WaitForRawMode(int master) {
  for (int i = 0; i < 10000; ++i) {
    termios mode;
    if (tcgetattr(master, &mode) == 0 && !(mode.c_lflag & ECHO)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST_F(Crt, KeysComeFromTheTerminalWithoutEcho) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A new session whose first terminal becomes its controlling one; plain
    // standard input and output, so that keys and characters must go through
    // the terminal.
    close(master);
    setsid();
    int tty = open(slave.c_str(), O_RDWR);
    int null = open("/dev/null", O_RDWR);
    if (tty < 0 || null < 0) _exit(100);
    dup2(null, 0);
    dup2(null, 1);
    execl(KEYECHO, KEYECHO, static_cast<char*>(nullptr));
    _exit(101);
  }
  std::string screen;
  for (char key : std::string("a\x7F" "b\r")) {
    ASSERT_TRUE(WaitForRawMode(master));
    ASSERT_EQ(write(master, &key, 1), 1);
    char shown = 0;
    ASSERT_EQ(read(master, &shown, 1), 1);  // the program's putch, not an echo
    screen += shown;
  }
  EXPECT_EQ(screen, "a\bb|");  // the terminal's erase key, DEL, as Backspace
  pollfd more{master, POLLIN, 0};
  EXPECT_EQ(poll(&more, 1, 100), 0);  // no echo of the keys besides
  close(master);  // a hang-up of its terminal ends the program
  waitpid(pid, nullptr, 0);
}

// Installs the argument recorder under an OS/2 path and reads what it got.
class CommandProcessor : public Crt {
 protected:
  void Install(const std::string& below) {
    std::filesystem::create_directories(std::filesystem::path(C(below)).parent_path());
    std::filesystem::copy_file(ARGDUMP, C(below));
    std::filesystem::permissions(C(below), std::filesystem::perms::owner_all);
  }
  void SetUp() override { setenv("ARGDUMP_FILE", dump.c_str(), 1); }
  void TearDown() override { unsetenv("ARGDUMP_FILE"); }

  std::vector<std::string> Arguments() const {
    std::vector<std::string> args;
    std::string all = ReadHostFile(dump), current;
    for (char c : all) {
      if (c == '\0') {
        args.push_back(current);
        current.clear();
      } else {
        current += c;
      }
    }
    return args;
  }

  std::string dump = drives.Root('D') + "/args";
};

using Args = std::vector<std::string>;

TEST(CommandLine, WordsSplitAsTheCommandProcessorSplitsThem) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
    std::vector<bool> quoted;
  } cases[] = {
      {"  a\tb  c ", {"a", "b", "c"}, {false, false, false}},
      {"\"C:\\My Suite\\x.exe\" -y", {"C:\\My Suite\\x.exe", "-y"}, {true, false}},
      {"\"say \"\"hi\"\"\" a\"b c\"d", {"say \"hi\"", "ab cd"}, {true, true}},
      {"\"\" x \"open", {"", "x", "open"}, {true, false, true}},
      {"a\\\"b\\\" | > & %x%", {"a\\b\\", "|", ">", "&", "%x%"}, {true, false, false, false, false}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::vector<bool> quoted;
    for (const auto& word : platform::SplitCommandLine(c.line)) {
      words.push_back(word.text);
      quoted.push_back(word.quoted);
    }
    EXPECT_EQ(words, c.words) << c.line;
    EXPECT_EQ(quoted, c.quoted) << c.line;
  }
}

TEST_F(CommandProcessor, MetacharactersReachTheProgramUntouched) {
  Install("my progs & co/run;$x.exe");
  std::string line = "cmd.exe /c \"C:\\my progs & co\\run;$x.exe\" plain \"two words\" a&b c;d e|f"
                     " $HOME `id` \"say \"\"hi\"\"\" 'single' > out.txt ; touch pwned";
  EXPECT_EQ(PlatSystem(line.c_str()), 14);  // the recorder exits with its argument count
  EXPECT_EQ(Arguments(), (Args{"plain", "two words", "a&b", "c;d", "e|f", "$HOME", "`id`", "say \"hi\"",
                               "'single'", ">", "out.txt", ";", "touch", "pwned"}));
  EXPECT_FALSE(HostExists(C("pwned")));
  EXPECT_FALSE(HostExists(C("out.txt")));
}

TEST_F(CommandProcessor, ProgramsAreFoundAsOs2Paths) {
  Install("Tools/Rec.exe");
  EXPECT_EQ(PlatSystem("c:\\tools\\rec.EXE one"), 1);  // without a command processor word
  EXPECT_EQ(Arguments(), Args{"one"});
  EXPECT_EQ(PlatSystem("CMD /C C:\\TOOLS\\REC two"), 1);  // ".exe" supplied
  EXPECT_EQ(Arguments(), Args{"two"});
  ASSERT_EQ(DosSetCurrentDir("C:\\Tools"), NO_ERROR);
  EXPECT_EQ(PlatSystem("rec three"), 1);  // the current directory
  EXPECT_EQ(Arguments(), Args{"three"});
  drives.SetEnv("COMSPEC", "C:\\OS2\\MYSHELL.EXE");
  EXPECT_EQ(PlatSystem("myshell.exe /c rec.exe four"), 1);
  EXPECT_EQ(Arguments(), Args{"four"});
}

TEST_F(CommandProcessor, ForeignProgramsGoThroughTheMap) {
  std::filesystem::create_directories(C("target"));
  WriteHostFile(C("target/unzip.exe"), "MZ not a program of this host");
  Install("bin/recorder");
  drives.SetEnv("OS2_EXEMAP", "unzip.exe=" + C("bin/recorder"));
  ASSERT_EQ(DosSetCurrentDir("C:\\target"), NO_ERROR);
  EXPECT_EQ(PlatSystem("cmd.exe /c C:\\target\\unzip.exe -o base.zip"), 2);
  EXPECT_EQ(Arguments(), (Args{"-o", "base.zip"}));
  EXPECT_EQ(PlatSystem("cmd.exe /c C:\\target\\unzip -o tools.zip"), 2);
  EXPECT_EQ(Arguments(), (Args{"-o", "tools.zip"}));
  WriteHostFile(C("target/other.exe"), "MZ");
  EXPECT_EQ(PlatSystem("cmd.exe /c C:\\target\\other.exe"), 1);  // nothing to map it to
  EXPECT_EQ(PlatSystem("cmd.exe /c C:\\target\\absent.exe"), 1);
  EXPECT_EQ(PlatSystem("cmd.exe"), 1);
}

TEST_F(CommandProcessor, UnzipRunsTheHostUnzip) {
  std::filesystem::create_directories(C("target"));
  WriteHostFile(C("target/unzip.exe"), "MZ");
  auto made = testing_support::RunProgram(
      "/usr/bin/python3",
      {"-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr('Read Me.txt', 'hello')",
       C("target/base.zip")});
  ASSERT_EQ(made.exitCode, 0);
  ASSERT_EQ(DosSetCurrentDir("C:\\target"), NO_ERROR);
  EXPECT_EQ(PlatSystem("cmd.exe /c C:\\target\\unzip.exe -o -qq base.zip"), 0);
  EXPECT_EQ(ReadHostFile(C("target/Read Me.txt")), "hello");
}

TEST_F(CommandProcessor, StartDoesNotWait) {
  Install("prog/Rec.exe");
  EXPECT_EQ(PlatSystem("start \"My title\" /N C:\\prog\\rec.exe --flag \"an arg\""), 0);
  for (int i = 0; i < 1000 && Arguments().size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Arguments(), (Args{"--flag", "an arg"}));
  EXPECT_EQ(PlatSystem("start /WAIT C:\\prog\\rec.exe x y z"), 3);
  EXPECT_EQ(PlatSystem("cmd.exe /c start /pgm \"C:\\prog\\rec.exe\" w"), 0);
  EXPECT_EQ(PlatSystem("start"), 1);
}

TEST_F(CommandProcessor, ExplicitArgumentVector) {
  Install("prog/rec.exe");
  const char* argv[] = {"rec", "a b", "c\"d", "$(x)", nullptr};
  EXPECT_EQ(PlatSpawnv("C:\\prog\\rec.exe", argv, TRUE), 3);
  EXPECT_EQ(Arguments(), (Args{"a b", "c\"d", "$(x)"}));
  EXPECT_EQ(PlatSpawnv("C:\\prog\\none.exe", argv, TRUE), -1);
}

TEST_F(CommandProcessor, HostProgramOfAnOs2Name) {
  Install("prog/rec.exe");
  char host[4096];
  ASSERT_EQ(PlatHostProgram("C:\\PROG\\rec", host, sizeof host), NO_ERROR);
  EXPECT_EQ(std::string(host), C("prog/rec.exe"));
  EXPECT_EQ(PlatHostProgram("C:\\prog\\none.exe", host, sizeof host), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(PlatHostProgram("C:\\prog\\rec.exe", host, 4), ERROR_BUFFER_OVERFLOW);
}

// A bare OS/2 name is not looked for along the host's PATH, with or
// without its ".exe": a host program that shares the name is another
// program. The map names the host programs that stand for OS/2 ones.
TEST_F(CommandProcessor, BareNamesResolveThroughTheMapOnly) {
  Install("hostbin/view");
  Install("hostbin/view.exe");
  drives.SetEnv("PATH", C("hostbin"));
  char host[4096];
  EXPECT_EQ(PlatHostProgram("view.exe", host, sizeof host), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(PlatHostProgram("view", host, sizeof host), ERROR_FILE_NOT_FOUND);
  Install("bin/viewer");
  drives.SetEnv("OS2_EXEMAP", "view.exe=" + C("bin/viewer"));
  ASSERT_EQ(PlatHostProgram("VIEW.EXE", host, sizeof host), NO_ERROR);
  EXPECT_EQ(std::string(host), C("bin/viewer"));
  ASSERT_EQ(PlatHostProgram("view", host, sizeof host), NO_ERROR);
  EXPECT_EQ(std::string(host), C("bin/viewer"));
  // By default the book viewer is the suite's own.
  drives.SetEnv("OS2_EXEMAP", "");
  Install("hostbin/orbitane-view");
  ASSERT_EQ(PlatHostProgram("view.exe", host, sizeof host), NO_ERROR);
  EXPECT_EQ(std::string(host), C("hostbin/orbitane-view"));
}

}  // namespace
