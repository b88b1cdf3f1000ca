// Threads of the Control Program: starting, waiting, killing, ending,
// priorities, the information blocks and the critical section.
#include <platform/dos.h>
#include <process.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

// A thread that waits until its gate is posted, then records its TIB's id.
struct Gate {
  // The event starts unposted, so a thread at the gate blocks until a test posts it. A post stays
  // in force until a reset, so posting before the thread arrives also lets it through.
  HEV open = NULLHANDLE;
  // Atomic because the worker writes it while the test's thread holds the gate. Zero means that no
  // thread has passed yet, since ids start at 1.
  std::atomic<ULONG> seenId{0};
  Gate() { DosCreateEventSem(nullptr, &open, 0, FALSE); }
  // The threads use this handle through a pointer to the gate, so a test must see its threads end
  // before the gate leaves scope.
  ~Gate() { DosCloseEventSem(open); }
};

// The id comes from the thread's own TIB, not from its creator, so a test can compare it with what
// DosCreateThread returned.
VOID APIENTRY WaitAtGate(ULONGPTR arg) {
  auto* gate = reinterpret_cast<Gate*>(arg);
  DosWaitEventSem(gate->open, SEM_INDEFINITE_WAIT);
  PTIB tib = nullptr;
  DosGetInfoBlocks(&tib, nullptr);
  gate->seenId = tib->tib_ptib2->tib2_ultid;
}

// Sixty seconds far outlasts a test, so a thread in here ends in time only by being killed.
VOID APIENTRY SleepLong(ULONGPTR) { DosSleep(60'000); }

VOID APIENTRY ExitEarly(ULONGPTR arg) {
  // The call does not return for EXIT_THREAD, so the caller's int keeps its old value, which is
  // what the test checks.
  DosExit(EXIT_THREAD, 0);
  *reinterpret_cast<int*>(arg) = 1;  // never reached
}

TEST(CrossThreadDosThreads, StartWithTheirArgumentAndAreWaitedFor) {
  Gate gate;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, WaitAtGate, reinterpret_cast<ULONGPTR>(&gate), CREATE_READY | STACK_SPARSE, 8192),
            NO_ERROR);
  // Id 1 belongs to the main thread, so a created one starts at 2 or above.
  EXPECT_GE(tid, 2u);
  // DosWaitThread takes a pointer it may write through. The copy leaves tid untouched for the
  // comparison with seenId.
  TID probe = tid;
  // The gate is still closed, so this result does not depend on how far the thread has got.
  EXPECT_EQ(DosWaitThread(&probe, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
  DosPostEventSem(gate.open);
  EXPECT_EQ(DosWaitThread(&probe, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(gate.seenId, tid);
  // An ended thread is no wait.
  EXPECT_EQ(DosWaitThread(&probe, DCWW_NOWAIT), NO_ERROR);
}

TEST(CrossThreadDosThreads, AWaitForAnyThreadNamesTheOneThatEnded) {
  Gate gate;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, WaitAtGate, reinterpret_cast<ULONGPTR>(&gate), CREATE_READY, 0), NO_ERROR);
  // Zero asks for whichever thread ends, and the wait writes that thread's id back here. No other
  // thread may end meanwhile, or its id could be reported instead.
  TID any = 0;
  EXPECT_EQ(DosWaitThread(&any, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
  DosPostEventSem(gate.open);
  ASSERT_EQ(DosWaitThread(&any, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(any, tid);
}

TEST(CrossThreadDosThreads, IdsOfBeginthreadAndDosCreateThreadAreOneSequence) {
  Gate gate;
  // Posted ahead, the event lets three threads share one gate without blocking. Each overwrites
  // seenId, which is not read here.
  DosPostEventSem(gate.open);
  TID first = 0, third = 0;
  ASSERT_EQ(DosCreateThread(&first, WaitAtGate, reinterpret_cast<ULONGPTR>(&gate), CREATE_READY, 0), NO_ERROR);
  // _beginthread wants a function taking void*, so a lambda without captures adapts WaitAtGate.
  // The id comes back as an int, hence the casts below.
  int second = _beginthread([](void* g) { WaitAtGate(reinterpret_cast<ULONGPTR>(g)); }, nullptr, 0, &gate);
  ASSERT_EQ(DosCreateThread(&third, WaitAtGate, reinterpret_cast<ULONGPTR>(&gate), CREATE_READY, 0), NO_ERROR);
  // If first is 5, second must be 6 and third 7, even when the first thread has already ended by
  // then.
  EXPECT_EQ(TID(second), first + 1);
  EXPECT_EQ(third, first + 2);
  for (TID tid : {first, TID(second), third}) EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
}

VOID APIENTRY WaitForever(ULONGPTR arg) {
  DosWaitEventSem(reinterpret_cast<Gate*>(arg)->open, SEM_INDEFINITE_WAIT);
}

// The id is read through the pointer when the thread runs, so the creator's variable must stay
// alive and unchanged until then.
VOID APIENTRY WaitForThread(ULONGPTR arg) {
  TID other = *reinterpret_cast<TID*>(arg);
  DosWaitThread(&other, DCWW_WAIT);
}

// Kills the thread and waits for its end.
void Kill(TID tid) {
  DosSleep(10);  // into its wait, most of the time; else it is killed on the way
  EXPECT_EQ(DosKillThread(tid), NO_ERROR);
  // This blocks until the thread has really ended, which makes the refusal of a second kill
  // certain rather than a matter of timing.
  EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(DosKillThread(tid), ERROR_INVALID_THREADID);
}

// Covers three kinds of wait: a sleep, an event semaphore and another thread's end.
TEST(CrossThreadDosThreads, AKilledThreadEndsInItsWait) {
  Gate gate;
  TID sleeper = 0, eventWaiter = 0, threadWaiter = 0;
  ASSERT_EQ(DosCreateThread(&sleeper, SleepLong, 0, CREATE_READY, 0), NO_ERROR);
  Kill(sleeper);
  ASSERT_EQ(DosCreateThread(&eventWaiter, WaitForever, reinterpret_cast<ULONGPTR>(&gate), CREATE_READY, 0), NO_ERROR);
  ASSERT_EQ(DosCreateThread(&threadWaiter, WaitForThread, reinterpret_cast<ULONGPTR>(&eventWaiter), CREATE_READY, 0),
            NO_ERROR);
  // Killed while the thread it waits for is still running, so its end can come only from the kill
  // and not from a finished wait.
  Kill(threadWaiter);
  TID probe = eventWaiter;
  EXPECT_EQ(DosWaitThread(&probe, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);  // only the one killed ended
  Kill(eventWaiter);
  // Starts at 1 so that the 0 below must have been written by the query. No posts means the event
  // waiter was not released normally.
  ULONG posts = 1;
  EXPECT_EQ(DosQueryEventSem(gate.open, &posts), NO_ERROR);
  EXPECT_EQ(posts, 0u);
}

TEST(CrossThreadDosThreads, ExitThreadEndsOnlyTheCallingThread) {
  int reached = 0;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, ExitEarly, reinterpret_cast<ULONGPTR>(&reached), CREATE_READY, 0), NO_ERROR);
  EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(reached, 0);
}

TEST(DosThreads, ExitProcessEndsWithTheResult) {
  // Earlier tests' threads may still be ending.
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The statement runs in a child process, so the test program survives and checks the child's
  // exit code.
  EXPECT_EXIT(DosExit(EXIT_PROCESS, 7), ::testing::ExitedWithCode(7), "");
  // The main thread's end is the process's.
  EXPECT_EXIT(DosExit(EXIT_THREAD, 3), ::testing::ExitedWithCode(3), "");
}

TEST(DosThreads, BadRequestsAreRefused) {
  PTID none = nullptr;
  TID tid = 0;
  PTIB tib = nullptr;
  DosGetInfoBlocks(&tib, nullptr);
  TID me = tib->tib_ordinal;
  TID self = me, mainThread = 1, never = 0x7FFFFFFF;
  // The calls run in written order while the table is being filled, and the loop afterwards only
  // compares results. A create that wrongly succeeded would leave a thread asleep for a minute.
  struct {
    const char* what;
    APIRET rc;
    APIRET expected;
  } cases[] = {
      {"no place for the id", DosCreateThread(none, SleepLong, 0, CREATE_READY, 0), ERROR_INVALID_PARAMETER},
      {"no function", DosCreateThread(&tid, nullptr, 0, CREATE_READY, 0), ERROR_INVALID_PARAMETER},
      {"unknown flag", DosCreateThread(&tid, SleepLong, 0, 0x80, 0), ERROR_INVALID_PARAMETER},
      {"wait without id", DosWaitThread(none, DCWW_WAIT), ERROR_INVALID_PARAMETER},
      {"wait option", DosWaitThread(&self, 5), ERROR_INVALID_PARAMETER},
      {"wait for oneself", DosWaitThread(&self, DCWW_WAIT), ERROR_INVALID_THREADID},
      {"wait for the main thread", DosWaitThread(&mainThread, DCWW_WAIT), ERROR_INVALID_THREADID},
      {"wait for an id never given", DosWaitThread(&never, DCWW_WAIT), ERROR_INVALID_THREADID},
      {"kill oneself", DosKillThread(me), ERROR_INVALID_THREADID},
      {"kill the main thread", DosKillThread(1), ERROR_INVALID_THREADID},
      {"kill an id never given", DosKillThread(never), ERROR_INVALID_THREADID},
      {"priority scope", DosSetPriority(3, PRTYC_REGULAR, 0, 0), ERROR_INVALID_SCOPE},
      {"priority class", DosSetPriority(PRTYS_THREAD, 5, 0, 0), ERROR_INVALID_PCLASS},
      {"priority delta", DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 32, 0), ERROR_INVALID_PDELTA},
      {"priority of an unknown thread", DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, never), ERROR_INVALID_THREADID},
      {"priority of another process", DosSetPriority(PRTYS_PROCESS, PRTYC_REGULAR, 0, ULONG(getppid())),
       ERROR_INVALID_PROCID},
      {"leave a section never entered", DosExitCritSec(), ERROR_CRITSEC_UNDERFLOW},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;
}

TEST(DosThreads, InfoBlocksDescribeTheThreadAndTheProcess) {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), NO_ERROR);
  EXPECT_EQ(tib->tib_ordinal, 1u);  // gtest runs tests on the main thread
  EXPECT_EQ(tib->tib_ptib2->tib2_ultid, 1u);
  // A local's address lies within the running stack, so it must fall between the low bound,
  // inclusive, and the high bound, exclusive.
  int onStack = 0;
  EXPECT_LE(tib->tib_pstack, static_cast<void*>(&onStack));
  EXPECT_GT(tib->tib_pstacklimit, static_cast<void*>(&onStack));
  EXPECT_EQ(pib->pib_ulpid, ULONG(getpid()));
  EXPECT_EQ(pib->pib_ulppid, ULONG(getppid()));
  // Tied to the name of the test executable; renaming that means changing this text too.
  EXPECT_NE(std::string(pib->pib_pchcmd).find("platform-dos-tests"), std::string::npos);
  bool hasPath = false;
  // The environment is a run of zero-terminated strings closed by an empty one. "PATH=/bin" has 9
  // characters, so the next string starts 10 further on.
  for (PCSZ e = pib->pib_pchenv; *e; e += std::strlen(e) + 1) hasPath = hasPath || std::strncmp(e, "PATH=", 5) == 0;
  EXPECT_TRUE(hasPath);
  EXPECT_EQ(DosGetInfoBlocks(nullptr, nullptr), NO_ERROR);
}

TEST(DosThreads, PriorityChangesAreKeptInTheTib) {
  PTIB tib = nullptr;
  DosGetInfoBlocks(&tib, nullptr);
  // The class sits in the high byte and the level in the low one: 0x0205 is class 2, level 5.
  ULONG before = tib->tib_ptib2->tib2_ulpri;
  // Each step starts from the priority the last one left, so their order matters: 5 + 30 gives 35,
  // held to 31, which is 0x1F.
  struct {
    ULONG scope, ulClass;
    LONG delta;
    ULONG expected;
  } steps[] = {
      {PRTYS_THREAD, PRTYC_REGULAR, 5, 0x0205},
      {PRTYS_THREAD, PRTYC_NOCHANGE, 30, 0x021F},   // the level stops at 31
      {PRTYS_PROCESS, PRTYC_NOCHANGE, -31, 0x0200},  // and at 0
      {PRTYS_PROCESS, PRTYC_IDLETIME, 2, 0x0102},   // a new class starts at 0
  };
  for (const auto& s : steps) {
    EXPECT_EQ(DosSetPriority(s.scope, s.ulClass, s.delta, 0), NO_ERROR);
    // Read again through the pointer fetched at the start, so the block must be live and not a
    // snapshot.
    EXPECT_EQ(tib->tib_ptib2->tib2_ulpri, s.expected);
  }
  // Later tests share this thread, so its priority is put back. The steps end in another class,
  // and a class change starts the level at 0, so the old level serves as the delta: 0x0200 gives
  // class 2, delta 0.
  DosSetPriority(PRTYS_THREAD, before >> 8, LONG(before & 0xFF), 0);
}

TEST(CrossThreadDosThreads, TheCriticalSectionNestsAndExcludesOtherEnterers) {
  ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
  ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
  std::atomic<bool> entered{false};
  TID tid = 0;
  // Without captures the lambda converts to a thread function, so the flag travels as the
  // argument. It is set inside the section, so true means entry was granted.
  auto enter = [](ULONGPTR flag) {
    DosEnterCritSec();
    reinterpret_cast<std::atomic<bool>*>(flag)->store(true);
    DosExitCritSec();
  };
  ASSERT_EQ(DosCreateThread(&tid, enter, reinterpret_cast<ULONGPTR>(&entered), CREATE_READY, 0), NO_ERROR);
  // Two enters need two exits; this one takes the count from 2 to 1.
  EXPECT_EQ(DosExitCritSec(), NO_ERROR);
  DosSleep(20);
  EXPECT_FALSE(entered);  // still held once
  EXPECT_EQ(DosExitCritSec(), NO_ERROR);
  // Waiting first ensures the store has happened, and that the thread is done with the local flag
  // before the test returns.
  EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
  EXPECT_TRUE(entered);
}

}  // namespace
