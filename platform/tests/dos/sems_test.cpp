// Mutex and event semaphores, inside the process and between processes.
#include <platform/dos.h>
#include <testing/childprocess.h>
#include <testing/tempdrives.h>

#include <signal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr const char* kLock = "\\SEM32\\ORGATELISTLOCK";

class Sems : public ::testing::Test {
 protected:
  testing_support::TempDrives drives;
};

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
  std::thread waiter([&] {
    if (DosRequestMutexSem(h, SEM_INDEFINITE_WAIT) == NO_ERROR) taken = true;
    DosReleaseMutexSem(h);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(taken);
  EXPECT_EQ(DosReleaseMutexSem(h), NO_ERROR);
  waiter.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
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
  EXPECT_EQ(child.Wait(), ERROR_SEM_BUSY);  // it closed while owning; its exit freed it
  EXPECT_EQ(DosRequestMutexSem(h, 5000), ERROR_SEM_OWNER_DIED);
  EXPECT_EQ(DosReleaseMutexSem(h), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
}

}  // namespace
