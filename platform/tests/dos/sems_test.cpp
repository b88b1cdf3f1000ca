// Mutex and event semaphores, inside the process and between processes.
#include <platform/dos.h>
#include <testing/childprocess.h>
#include <testing/tempdrives.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr const char* kLock = "\\SEM32\\ORGATELISTLOCK";

class Sems : public ::testing::Test {
 protected:
  static void WriteVictim(const std::string& path) { std::ofstream(path) << "root:x:0:0"; }
  static std::string ReadVictim(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
  }

  testing_support::TempDrives drives;
};

// Waits until the thread (its id set by it, 0 until then) sleeps; false
// when it has not within ten seconds.
bool Asleep(const std::atomic<pid_t>& id) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < until; std::this_thread::yield()) {
    if (id == 0) continue;
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command name, which ends with the last ')'.
    size_t end = line.rfind(')');
    if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S') return true;
  }
  return false;
}

// Runs f on another thread and returns its result.
template <typename F>
APIRET OnOtherThread(F f) {
  APIRET rc = 0;
  std::thread([&] { rc = f(); }).join();
  return rc;
}

TEST_F(Sems, NamedMutexInsideTheProcess) {
  HMTX created = 0, opened = 0;
  EXPECT_EQ(DosOpenMutexSem(kLock, &opened), ERROR_SEM_NOT_FOUND);
  ASSERT_EQ(DosCreateMutexSem(kLock, &created, DC_SEM_SHARED, TRUE), NO_ERROR);
  EXPECT_EQ(DosCreateMutexSem("\\sem32\\orgatelistlock", &opened, DC_SEM_SHARED, FALSE), ERROR_DUPLICATE_NAME);
  ASSERT_EQ(DosOpenMutexSem("\\sem32\\OrGatelistLock", &opened), NO_ERROR);
  EXPECT_EQ(opened, created);

  // Owned from the start, recursively, by this thread only.
  EXPECT_EQ(OnOtherThread([&] { return DosRequestMutexSem(created, SEM_IMMEDIATE_RETURN); }), ERROR_TIMEOUT);
  EXPECT_EQ(OnOtherThread([&] { return DosRequestMutexSem(created, 20); }), ERROR_TIMEOUT);
  EXPECT_EQ(OnOtherThread([&] { return DosReleaseMutexSem(created); }), ERROR_NOT_OWNER);
  EXPECT_EQ(DosRequestMutexSem(created, SEM_INDEFINITE_WAIT), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(created), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(opened), NO_ERROR);   // one of two opens
  EXPECT_EQ(DosCloseMutexSem(created), ERROR_SEM_BUSY);
  EXPECT_EQ(DosReleaseMutexSem(created), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(created), ERROR_NOT_OWNER);

  EXPECT_EQ(OnOtherThread([&] {
              APIRET rc = DosRequestMutexSem(created, SEM_IMMEDIATE_RETURN);
              return rc ? rc : DosReleaseMutexSem(created);
            }),
            NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(created), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(created, 0), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosOpenMutexSem(kLock, &opened), ERROR_SEM_NOT_FOUND);
}

TEST_F(Sems, MutexNamesAreChecked) {
  HMTX h = 0;
  EXPECT_EQ(DosCreateMutexSem("ORGATELISTLOCK", &h, DC_SEM_SHARED, FALSE), ERROR_INVALID_NAME);
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\", &h, DC_SEM_SHARED, FALSE), ERROR_INVALID_NAME);
  // Names with separators and dots stay inside the semaphore directory.
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\..\\..\\escape", &h, DC_SEM_SHARED, FALSE), NO_ERROR);
  EXPECT_FALSE(std::filesystem::exists(drives.SemDir() + "/../escape"));
  EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
}

TEST_F(Sems, UnnamedMutexWaitsForTheOwner) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &h, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosRequestMutexSem(h, SEM_INDEFINITE_WAIT), NO_ERROR);
  std::atomic<bool> taken = false;
  std::atomic<pid_t> id = 0;
  std::thread waiter([&] {
    id = gettid();
    if (DosRequestMutexSem(h, SEM_INDEFINITE_WAIT) == NO_ERROR) taken = true;
    DosReleaseMutexSem(h);
  });
  EXPECT_TRUE(Asleep(id));
  EXPECT_FALSE(taken);
  EXPECT_EQ(DosReleaseMutexSem(h), NO_ERROR);
  waiter.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
}

TEST_F(Sems, AMutexAThreadWaitsForCannotBeClosed) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(kLock, &h, DC_SEM_SHARED, TRUE), NO_ERROR);
  std::atomic<int> got = 0;
  std::atomic<bool> closeTried = false;
  std::vector<APIRET> results(3, 99);
  std::vector<std::atomic<pid_t>> ids(results.size());
  std::vector<std::thread> waiters;
  for (size_t i = 0; i < results.size(); ++i)
    waiters.emplace_back([&, i] {
      // A first request that cannot wait goes the whole way but for the
      // wait itself, so that the second one sleeps nowhere else.
      results[i] = DosRequestMutexSem(h, SEM_IMMEDIATE_RETURN);
      ids[i] = gettid();
      results[i] = DosRequestMutexSem(h, SEM_INDEFINITE_WAIT);
      ++got;
      // Kept until the close was tried: otherwise all three may be through
      // before it, and nothing waits any more.
      closeTried.wait(false);
      DosReleaseMutexSem(h);
    });
  for (auto& id : ids) EXPECT_TRUE(Asleep(id)) << "a waiter never came to wait";
  // Released and closed at once: the woken waiter still needs the mutex,
  // whether it has taken it yet or not.
  EXPECT_EQ(DosReleaseMutexSem(h), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(h), ERROR_SEM_BUSY);
  closeTried = true;
  closeTried.notify_all();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(got, 3);
  EXPECT_EQ(results, std::vector<APIRET>(3, NO_ERROR));
  EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(h, 0), ERROR_INVALID_HANDLE);
}

// Many threads, some waiting without end and some with a time-out: one
// owner at a time, and every release lets a waiter on.
TEST_F(Sems, ContendedMutexServesEveryWaiter) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &h, 0, FALSE), NO_ERROR);
  constexpr int Threads = 8, Rounds = 2000;
  std::atomic<int> inside = 0, overlaps = 0;
  int counted = 0;  // changed only by the owner
  std::atomic<int> taken = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < Rounds; ++i) {
        ULONG timeout = t % 2 ? SEM_INDEFINITE_WAIT : 1;
        if (DosRequestMutexSem(h, timeout) != NO_ERROR) continue;
        if (inside.fetch_add(1) != 0) ++overlaps;
        ++counted;
        ++taken;
        inside.fetch_sub(1);
        DosReleaseMutexSem(h);
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(counted, taken);
  EXPECT_GE(taken, Threads / 2 * Rounds);  // those that wait without end are all served
  EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
}

TEST_F(Sems, EventPostsResetsAndWaits) {
  HEV ev = 0, again = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &ev, 0, FALSE), NO_ERROR);
  again = ev;
  ASSERT_EQ(DosOpenEventSem(nullptr, &again), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(ev, 10), ERROR_TIMEOUT);
  ULONG count = 99;
  EXPECT_EQ(DosResetEventSem(ev, &count), ERROR_ALREADY_RESET);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosPostEventSem(ev), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(ev), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosWaitEventSem(ev, SEM_INDEFINITE_WAIT), NO_ERROR);  // a wait leaves it posted
  EXPECT_EQ(DosResetEventSem(ev, &count), NO_ERROR);
  EXPECT_EQ(count, 2u);

  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DosPostEventSem(ev);
  });
  EXPECT_EQ(DosWaitEventSem(ev, SEM_INDEFINITE_WAIT), NO_ERROR);
  poster.join();
  EXPECT_EQ(DosResetEventSem(ev, &count), NO_ERROR);

  EXPECT_EQ(DosCloseEventSem(ev), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(again), NO_ERROR);  // still open once
  EXPECT_EQ(DosCloseEventSem(again), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(ev), ERROR_INVALID_HANDLE);
}

TEST_F(Sems, NamedEvents) {
  HEV ev = 0, opened = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\READY", &ev, DC_SEM_SHARED, TRUE), NO_ERROR);
  EXPECT_EQ(DosCreateEventSem("\\sem32\\ready", &opened, DC_SEM_SHARED, FALSE), ERROR_DUPLICATE_NAME);
  ASSERT_EQ(DosOpenEventSem("\\Sem32\\Ready", &opened), NO_ERROR);
  EXPECT_EQ(opened, ev);
  EXPECT_EQ(DosWaitEventSem(opened, 0), NO_ERROR);  // created posted
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\OTHER", &opened), ERROR_SEM_NOT_FOUND);
  DosCloseEventSem(ev);
  DosCloseEventSem(ev);
}

// The semaphore directory and its lock files, as another local user might
// have prepared them.
class SemaphoreDirectory : public Sems {
 protected:
  // A fresh directory to serve as the semaphore directory.
  std::string Directory(const std::string& name, mode_t mode) {
    std::string path = drives.Root('C') + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    drives.SetEnv("OS2_SEMDIR", path);
    return path;
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }

  // Whether the mutex can be created and opened there.
  static bool Usable() {
    HMTX h = 0, again = 0;
    if (DosCreateMutexSem(kLock, &h, DC_SEM_SHARED, FALSE) != NO_ERROR) return false;
    bool opened = DosOpenMutexSem(kLock, &again) == NO_ERROR;
    DosCloseMutexSem(again);
    DosCloseMutexSem(h);
    return opened;
  }
};

TEST_F(SemaphoreDirectory, ALinkInPlaceOfTheLockFileIsNeverWrittenThrough) {
  std::string dir = Directory("sem", 0700);
  std::string victim = drives.Host('C', "shadow");
  WriteVictim(victim);
  ASSERT_EQ(symlink(victim.c_str(), (dir + "/ORGATELISTLOCK").c_str()), 0);
  HMTX h = 0;
  EXPECT_NE(DosCreateMutexSem(kLock, &h, DC_SEM_SHARED, TRUE), NO_ERROR);
  EXPECT_EQ(DosOpenMutexSem(kLock, &h), ERROR_SEM_NOT_FOUND);
  EXPECT_EQ(ReadVictim(victim), "root:x:0:0");

  // Nor through a second name of another file.
  ASSERT_EQ(unlink((dir + "/ORGATELISTLOCK").c_str()), 0);
  ASSERT_EQ(link(victim.c_str(), (dir + "/ORGATELISTLOCK").c_str()), 0);
  EXPECT_NE(DosCreateMutexSem(kLock, &h, DC_SEM_SHARED, TRUE), NO_ERROR);
  EXPECT_EQ(ReadVictim(victim), "root:x:0:0");

  ASSERT_EQ(unlink((dir + "/ORGATELISTLOCK").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/ORGATELISTLOCK").c_str(), 0600), 0);
  EXPECT_NE(DosCreateMutexSem(kLock, &h, DC_SEM_SHARED, TRUE), NO_ERROR);
}

TEST_F(SemaphoreDirectory, OnlyATrustworthyDirectoryIsUsed) {
  Directory("open", 0777);
  EXPECT_FALSE(Usable()) << "anyone could plant files there";
  Directory("sticky", 01777);
  EXPECT_TRUE(Usable());
  if (geteuid() == 0) {
    std::string foreign = Directory("foreign", 01777);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(Usable()) << "another user owns it";
  }
  std::string file = drives.Host('C', "file");
  WriteVictim(file);
  drives.SetEnv("OS2_SEMDIR", file);
  EXPECT_FALSE(Usable());
  std::string link = drives.Host('C', "link");
  ASSERT_EQ(symlink(Directory("target", 0700).c_str(), link.c_str()), 0);
  drives.SetEnv("OS2_SEMDIR", link);
  EXPECT_FALSE(Usable()) << "a link may be swapped for another directory";
}

TEST_F(SemaphoreDirectory, LockFilesArePrivateUnlessTheDirectoryIsAGroups) {
  std::string dir = Directory("private", 0700);
  ASSERT_TRUE(Usable());
  EXPECT_EQ(ModeOf(dir + "/ORGATELISTLOCK"), 0600u);
  dir = Directory("group", 02770);
  mode_t mask = umask(077);
  ASSERT_TRUE(Usable());
  umask(mask);
  EXPECT_EQ(ModeOf(dir + "/ORGATELISTLOCK"), 0660u);
}

TEST_F(SemaphoreDirectory, TheDefaultIsPrivateToTheUser) {
  std::string runtime = drives.Root('C') + "/run";
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  drives.SetEnv("XDG_RUNTIME_DIR", runtime);
  drives.SetEnv("OS2_SEMDIR", "");
  ASSERT_TRUE(Usable());
  EXPECT_EQ(ModeOf(runtime + "/orbitane"), 0700u);
  EXPECT_EQ(ModeOf(runtime + "/orbitane/sem32"), 0700u);
  EXPECT_EQ(ModeOf(runtime + "/orbitane/sem32/ORGATELISTLOCK"), 0600u);
}

// Without a runtime directory, or with one that is not a full path, the
// lock files go to a directory of the user's own in /tmp, which every
// program of the user finds.
TEST_F(SemaphoreDirectory, WithoutARuntimeDirectoryTheDefaultIsTheUsersOwnInTmp) {
  const std::string dir = "/tmp/.sem32-" + std::to_string(geteuid());
  // A name of this process alone: the directory is shared with the user's
  // other programs, tests running beside this one included.
  const std::string name = "DEFAULTDIR." + std::to_string(getpid());
  drives.SetEnv("OS2_SEMDIR", "");
  for (const char* runtime : {"", "run"}) {
    drives.SetEnv("XDG_RUNTIME_DIR", runtime);
    HMTX h = 0, again = 0;
    ASSERT_EQ(DosCreateMutexSem(("\\SEM32\\" + name).c_str(), &h, DC_SEM_SHARED, FALSE), NO_ERROR) << runtime;
    struct stat st {};
    ASSERT_EQ(lstat(dir.c_str(), &st), 0) << runtime;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(ModeOf(dir + "/" + name), 0600u);
    EXPECT_EQ(DosOpenMutexSem(("\\sem32\\" + name).c_str(), &again), NO_ERROR);
    EXPECT_EQ(again, h);
    EXPECT_EQ(DosCloseMutexSem(again), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
    EXPECT_EQ(unlink((dir + "/" + name).c_str()), 0);
  }
}

// Two processes as the password-file writers use the lock.
class MutexBetweenProcesses : public Sems {
 protected:
  using Child = testing_support::ChildProcess;

  static void Expect(Child& child, const std::string& line) {
    EXPECT_EQ(child.ReadLine(10000).value_or("nothing"), line);
  }

  // The first takes the mutex; the second, started once the mutex exists so
  // that it opens it, asks for it and waits.
  void Contend() {
    first = std::make_unique<Child>(std::vector<std::string>{SEMHOLDER, kLock});
    Expect(*first, "ready 0");
    first->Write("request\n");
    Expect(*first, "got 0");
    second = std::make_unique<Child>(std::vector<std::string>{SEMHOLDER, kLock});
    Expect(*second, "ready 0");
    second->Write("request\n");
    EXPECT_EQ(second->ReadLine(300), std::nullopt);  // still waiting
  }

  std::unique_ptr<Child> first, second;
};

TEST_F(MutexBetweenProcesses, SecondWaitsUntilTheFirstReleases) {
  Contend();
  first->Write("release\n");
  Expect(*first, "released 0");
  Expect(*second, "got 0");
  second->Write("release\nexit\n");
  Expect(*second, "released 0");
  first->Write("exit\n");
  EXPECT_EQ(first->Wait(), 0);
  EXPECT_EQ(second->Wait(), 0);
}

TEST_F(MutexBetweenProcesses, KilledOwnerPassesTheLockOnAtOnce) {
  Contend();
  first->Kill(SIGKILL);
  EXPECT_EQ(first->Wait(), 128 + SIGKILL);
  Expect(*second, "got " + std::to_string(ERROR_SEM_OWNER_DIED));
  // Ownership was granted: an orderly release and the next request is clean.
  second->Write("release\nrequest\n");
  Expect(*second, "released 0");
  Expect(*second, "got 0");
}

TEST_F(MutexBetweenProcesses, ThisProcessContendsWithAChild) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(kLock, &h, DC_SEM_SHARED, TRUE), NO_ERROR);
  testing_support::ChildProcess child({SEMHOLDER, kLock});
  Expect(child, "ready 0");  // opened the existing mutex
  child.Write("request\n");
  EXPECT_EQ(child.ReadLine(300), std::nullopt);
  EXPECT_EQ(DosReleaseMutexSem(h), NO_ERROR);
  Expect(child, "got 0");
  EXPECT_EQ(DosRequestMutexSem(h, 50), ERROR_TIMEOUT);
  child.Write("exit\n");
  Expect(child, "closed " + std::to_string(ERROR_SEM_BUSY));  // it closed while owning; its exit freed it
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(DosRequestMutexSem(h, 5000), ERROR_SEM_OWNER_DIED);
  EXPECT_EQ(DosReleaseMutexSem(h), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
}

}  // namespace
