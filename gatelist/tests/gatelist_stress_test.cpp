// Many Gatelist processes at once, some killed half-way, while a reader keeps
// reading the password file as the FTP server would.
#include <testing/process.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// 32 writers with 3 users and 10 rounds make 960 commands, of which about one in eight, some 120,
// is chosen to be killed.
constexpr int Writers = 32;
constexpr int UsersPerWriter = 3;
constexpr int Rounds = 10;

// What the file should hold for one user after that user's latest command.
struct Expected {
  bool present = false;
  std::string home;
  bool uncertain = false;  // a killed command may or may not have landed
};

std::string Slurp(const fs::path& path, bool& opened) {
  std::ifstream in(path, std::ios::binary);
  // A missing file and an empty one both give an empty string; opened tells them apart.
  opened = in.is_open();
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every line of the file is a whole record ending in CR LF.
bool WellFormed(const std::string& file) {
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find("\r\n", start);
    // Text after the last CR LF counts as a torn record. An empty file never enters the loop and
    // is well formed.
    if (end == std::string::npos) return false;
    std::string line = file.substr(start, end - start);
    // Four bars separate the five fields of a record, as in "ann|AAx|c:\a|1|0".
    if (std::count(line.begin(), line.end(), '|') != 4) return false;
    start = end + 2;
  }
  return true;
}

}  // namespace

TEST(GatelistStress, ConcurrentWritersKilledAtRandomNeverLoseARecord) {
  // In memory where the system has a file system there: this is about
  // processes killed half-way, not about the disk, whose syncs of every
  // rewritten file would take most of the test's time.
  fs::path base = access("/dev/shm", W_OK | X_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  // The process id keeps simultaneous runs apart; clearing the directory removes what an earlier
  // process with the same id may have left.
  fs::path root = base / ("gatelist-stress-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "c" / "ftpd");
  fs::create_directories(root / "sem");
  std::vector<std::string> env = {"OS2_DRIVES=C=" + (root / "c").string(), "OS2_SEMDIR=" + (root / "sem").string(),
                                  "ORFTPD=C:\\ftpd"};
  fs::path file = root / "c" / "ftpd" / "Ftpd.pas";

  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, missing{0}, torn{0};
  std::thread reader([&] {
    bool created = false;
    while (!done) {
      bool opened = false;
      std::string bytes = Slurp(file, opened);
      if (!opened) {
        // Until the first writer has created the file its absence is normal. created is false then
        // and adds 0; once the file has been seen, each failed open adds 1.
        missing += created;
        continue;
      }
      created = true;
      ++reads;
      if (!WellFormed(bytes)) ++torn;
    }
  });

  // Guards expected, which all writers share. The counters are atomic and do not depend on it.
  std::mutex lock;
  std::map<std::string, Expected> expected;
  std::atomic<int> semaphoreFailures{0}, otherFailures{0}, kills{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < Writers; ++w) {
    writers.emplace_back([&, w] {
      // Seeding with the writer's number repeats the same random choices in every run, though not
      // the timing between processes.
      std::mt19937 random(w);
      for (int round = 0; round < Rounds; ++round) {
        for (int u = 0; u < UsersPerWriter; ++u) {
          // The writer's number is part of the name, so no two threads change the same user and
          // each knows which command on its users came last.
          std::string user = "u" + std::to_string(w) + "_" + std::to_string(u);
          // The round is part of the home, so a record left over from an earlier round can be told
          // from the latest one.
          std::string home = "c:\\home\\" + user + "\\" + std::to_string(round);
          // Only user 0 is removed, in rounds 1, 3, 5, 7 and 9. The last round is a removal, so
          // the final check meets users that should be gone as well as users that should be
          // present.
          bool remove = round % 2 == 1 && u == 0;
          std::vector<std::string> args = remove ? std::vector<std::string>{"-r", user, "-q"}
                                                 : std::vector<std::string>{"-a", user, "-p", "pw" + home, "-h", home, "-q"};
          bool killIt = random() % 8 == 0;
          pid_t pid = StartProgram(GATELIST, args, env);
          ASSERT_GT(pid, 0);
          if (killIt) {
            // A delay of 0 to 3999 microseconds lets the kill strike at different stages of a
            // command.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
            kill(pid, SIGKILL);
          }
          // Waiting happens before the lock is taken; otherwise one slow command would hold up the
          // other writers.
          int code = WaitProgram(pid);
          std::lock_guard<std::mutex> guard(lock);
          Expected& e = expected[user];
          // The test takes -1 as the sign of a killed command. One that finished before the signal
          // arrived returns its own code and is judged like any other.
          if (code == -1) {
            ++kills;
            e.uncertain = true;
            continue;
          }
          if (code == 2) ++semaphoreFailures;
          // Exit code 3 is acceptable if the user may already be absent. For example, the add of
          // round 2 is killed before it writes, and the removal of round 3 then finds nobody to
          // remove.
          bool removedMissing = remove && code == 3 && (!e.present || e.uncertain);
          if (code != 0 && !removedMissing) ++otherFailures;
          // A command that ran to its end settles the user's state again, whatever an earlier
          // killed one left open.
          e = Expected{!remove, remove ? "" : home, false};
        }
      }
    });
  }
  // The writers are joined before done is set, so the reader covers the whole time of writing, and
  // expected can be read afterwards without the lock.
  for (std::thread& t : writers) t.join();
  done = true;
  reader.join();

  EXPECT_EQ(semaphoreFailures, 0);
  EXPECT_EQ(otherFailures, 0);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(missing, 0) << "the reader found the password file missing";
  EXPECT_EQ(torn, 0) << "the reader found a half-written password file";

  bool opened = false;
  std::string final = Slurp(file, opened);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(WellFormed(final));
  for (const auto& [user, e] : expected) {
    if (e.uncertain) continue;
    // The line feed ties the name to the start of a line and the bar ends it, so "u1_0" is not
    // found inside "u11_0". The file gets a line feed in front so that its first record matches
    // too.
    std::string prefix = "\n" + user + "|";
    std::string lines = "\n" + final;
    size_t first = lines.find(prefix);
    if (!e.present) {
      EXPECT_EQ(first, std::string::npos) << user << " should be gone";
      continue;
    }
    ASSERT_NE(first, std::string::npos) << user << " is missing";
    EXPECT_EQ(lines.find(prefix, first + 1), std::string::npos) << user << " is listed twice";
    size_t line = first + 1;
    std::string record = lines.substr(line, lines.find("\r\n", line) - line);
    // The home names the round, so this also fails if an earlier record of the user came back.
    EXPECT_NE(record.find("|" + e.home + "|0|0"), std::string::npos) << record;
  }
  std::cout << "commands killed: " << kills << ", reads: " << reads << '\n';
  fs::remove_all(root);
}

// All 300 adds extend the read list of one directory. If two of them read the same old list and
// each wrote its own version, one user would be lost, and the final count would show it.
TEST(GatelistStress, AdministratorsAddingAtOnceLeaveEveryUserInTheSharedHomesList) {
  fs::path base = access("/dev/shm", W_OK | X_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path root = base / ("gatelist-shared-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "c" / "ftpd");
  fs::create_directories(root / "c" / "shared");
  fs::create_directories(root / "sem");
  std::vector<std::string> env = {"OS2_DRIVES=C=" + (root / "c").string(), "OS2_SEMDIR=" + (root / "sem").string(),
                                  "ORFTPD=C:\\ftpd"};
  constexpr int Administrators = 30, Each = 10;
  std::atomic<int> failures{0};
  std::vector<std::thread> administrators;
  for (int a = 0; a < Administrators; ++a)
    administrators.emplace_back([&, a] {
      for (int u = 0; u < Each; ++u) {
        std::string user = "u" + std::to_string(a) + "_" + std::to_string(u);
        // RunProgram returns the exit code, so each administrator has one command at a time and up
        // to 30 compete.
        if (RunProgram(GATELIST, {"-a", user, "-p", "pw", "-h", "c:\\shared", "-q"}, env).exitCode != 0) ++failures;
      }
    });
  for (std::thread& t : administrators) t.join();
  EXPECT_EQ(failures, 0);

  // The list is decoded independently of the program: the count is in bytes 4 and 5, and entries
  // start at byte 6 with two 2-byte words, the second being the name's length. A first entry
  // "u0_0" takes 4 + 4 bytes, so the next starts at 14.
  ProgramResult list = RunProgram("/usr/bin/python3",
                                  {"-c",
                                   "import os, sys\n"
                                   "v = os.getxattr(sys.argv[1], 'user.TORVELD.FTPDC.READ')\n"
                                   "at = 6\n"
                                   "for i in range(int.from_bytes(v[4:6], 'little')):\n"
                                   "  n = int.from_bytes(v[at + 2:at + 4], 'little')\n"
                                   "  print(v[at + 4:at + 4 + n].decode())\n"
                                   "  at += 4 + n",
                                   (root / "c" / "shared").string()});
  ASSERT_EQ(list.exitCode, 0) << list.output;
  std::istringstream names(list.output);
  std::set<std::string> listed;
  for (std::string name; std::getline(names, name);) listed.insert(name);
  // The size rules out foreign names once the loop below has found all 300 expected ones.
  EXPECT_EQ(listed.size(), size_t(Administrators * Each));
  for (int a = 0; a < Administrators; ++a)
    for (int u = 0; u < Each; ++u) {
      std::string user = "u" + std::to_string(a) + "_" + std::to_string(u);
      EXPECT_EQ(listed.count(user), 1u) << user << " is missing from the read list";
    }
  fs::remove_all(root);
}

TEST(GatelistStress, ListingWhileOthersWriteShowsWholeLinesOfEveryUser) {
  fs::path base = access("/dev/shm", W_OK | X_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path root = base / ("gatelist-listing-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "c" / "ftpd");
  fs::create_directories(root / "sem");
  std::vector<std::string> env = {"OS2_DRIVES=C=" + (root / "c").string(), "OS2_SEMDIR=" + (root / "sem").string(),
                                  "ORFTPD=C:\\ftpd"};
  constexpr int Kept = 2000, Changed = 8, ChangeRounds = 12;
  {
    std::ofstream file(root / "c" / "ftpd" / "Ftpd.pas", std::ios::binary);
    // The last two fields are drive masks: 5 has bits 0 and 2 set and is listed as A and C, while
    // 1 is listed as A.
    for (int i = 0; i < Kept; ++i) file << "kept" << i << "|ABS5SGh1EL6bk|c:\\home\\kept" << i << "|5|1\r\n";
  }

  std::atomic<bool> done{false};
  std::atomic<int> writeFailures{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w)
    writers.emplace_back([&, w] {
      for (int round = 0; round < ChangeRounds; ++round)
        for (int u = w; u < Changed; u += 2) {
          std::string user = "changed" + std::to_string(u);
          std::string home = "c:\\home\\" + user + "\\" + std::to_string(round);
          // Rounds 2, 5, 8 and 11 remove the user. The other rounds add or change it, with sha512
          // in odd rounds and des in even ones.
          std::vector<std::string> args = round % 3 == 2 ? std::vector<std::string>{"-r", user, "-q"}
                                                         : std::vector<std::string>{"-a", user, "-p", "pw", "-h", home,
                                                                                    "-readmap", "ab", "-hash",
                                                                                    round % 2 ? "sha512" : "des", "-q"};
          int code = RunProgram(GATELIST, args, env).exitCode;
          if (code != 0 && !(code == 3 && args[0] == "-r")) ++writeFailures;
        }
    });

  // The back reference \1 demands the same name in the home, so a line pieced together from two
  // kept records does not match.
  const std::regex textLine(R"re((kept\d+)\tc:\\home\\\1\tA C\tA|changed\d+\tc:\\home\\changed\d+\\\d+\tA B\t)re");
  // JSON doubles each backslash, and the pattern needs two for each of those, hence four for one
  // in the path.
  const std::regex jsonLine(
      R"re(\{"name":"(kept\d+)","home":"c:\\\\home\\\\\1","read":"AC","write":"A"\}|)re"
      R"re(\{"name":"changed\d+","home":"c:\\\\home\\\\changed\d+\\\\\d+","read":"AB","write":""\})re");
  std::atomic<int> listings{0}, bad{0};
  std::vector<std::thread> readers;
  for (bool json : {false, true})
    readers.emplace_back([&, json] {
      while (!done) {
        std::vector<std::string> args = {"-list", "-q"};
        if (json) args.push_back("-json");
        ProgramResult r = RunProgram(GATELIST, args, env);
        ++listings;
        std::istringstream lines(r.output);
        int kept = 0;
        std::set<std::string> names;
        // getline would accept a last line that was cut off before its line feed, so the ending is
        // checked separately.
        bool whole = r.exitCode == 0 && r.output.ends_with('\n');
        for (std::string line; whole && std::getline(lines, line);) {
          std::string name = line.substr(0, line.find(json ? "\",\"home" : "\t"));
          // insert reports false for a name already seen, so a user listed twice makes the listing
          // bad, and the loop stops there.
          whole = std::regex_match(line, json ? jsonLine : textLine) && names.insert(name).second;
          // The name starts at position 0 in text and at 9 in JSON, after {"name":", so a position
          // below 10 covers both forms.
          kept += line.find("kept") < 10;
        }
        // Changed users may come and go between listings, but the 2000 kept ones have to be in
        // each.
        if (!whole || kept != Kept) ++bad;
      }
    });
  for (std::thread& t : writers) t.join();
  done = true;
  for (std::thread& t : readers) t.join();

  EXPECT_EQ(writeFailures, 0);
  // With two readers, more than 2 listings means that at least one of them listed repeatedly.
  EXPECT_GT(listings, 2);
  EXPECT_EQ(bad, 0) << "a listing held a torn or foreign line, or missed a user";
  fs::remove_all(root);
}
