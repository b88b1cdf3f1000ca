// Queues between the threads of the process.
#include <platform/dos.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// What a single DosReadQueue call gave back, with the element's bytes copied into a string for
// easy comparison.
struct Read {
  APIRET rc;
  ULONG request;
  std::string data;
  BYTE priority;
};

// Element code 0 takes the next element in the queue's own order. The data pointer is followed
// only on success, since it stays null when nothing was read, and the length comes from cb because
// the data need not end in a null. The event handle matters to calls that do not wait.
Read ReadOne(HQUEUE hq, BOOL32 wait = DCWW_WAIT, HEV hev = NULLHANDLE) {
  REQUESTDATA request{};
  ULONG cb = 0;
  PVOID data = nullptr;
  BYTE priority = 0;
  APIRET rc = DosReadQueue(hq, &request, &cb, &data, 0, wait, &priority, hev);
  return {rc, request.ulData, rc ? "" : std::string(static_cast<char*>(data), cb), priority};
}

TEST(DosQueues, ElementsComeOutInTheQueuesOrder) {
  struct {
    ULONG order;
    std::vector<std::string> expected;
  } cases[] = {
      {QUE_FIFO, {"a1", "b5", "c5", "d9"}},
      {QUE_LIFO, {"d9", "c5", "b5", "a1"}},
      {QUE_PRIORITY, {"d9", "b5", "c5", "a1"}},  // first in, first out within a priority
  };
  for (const auto& c : cases) {
    HQUEUE hq = NULLHANDLE;
    ASSERT_EQ(DosCreateQueue(&hq, c.order, "\\QUEUES\\ORDER"), NO_ERROR);
    // Each text describes its own element: the letter gives the request number and the digit the
    // priority. So "b5" is written with request 101 and priority 5, and both can be checked from
    // the data alone, in whatever order it comes out.
    static char texts[4][3] = {"a1", "b5", "c5", "d9"};
    for (ULONG i = 0; i < 4; ++i) ASSERT_EQ(DosWriteQueue(hq, 100 + i, 2, texts[i], ULONG(texts[i][1] - '0')), NO_ERROR);
    ULONG count = 0;
    EXPECT_EQ(DosQueryQueue(hq, &count), NO_ERROR);
    EXPECT_EQ(count, 4u);
    std::vector<std::string> got;
    for (int i = 0; i < 4; ++i) {
      Read r = ReadOne(hq);
      EXPECT_EQ(r.rc, NO_ERROR);
      EXPECT_EQ(r.request, ULONG(100 + (r.data[0] - 'a')));
      EXPECT_EQ(r.priority, BYTE(r.data[1] - '0'));
      got.push_back(r.data);
    }
    EXPECT_EQ(got, c.expected) << c.order;
    // The next round creates a queue of the same name, which would be refused as a duplicate if
    // this one were still open.
    EXPECT_EQ(DosCloseQueue(hq), NO_ERROR);
  }
}

TEST(DosQueues, AReadThatDoesNotWaitPostsItsEventAtTheNextElement) {
  HQUEUE hq = NULLHANDLE;
  HEV hev = NULLHANDLE;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\NOWAIT"), NO_ERROR);
  DosCreateEventSem(nullptr, &hev, 0, FALSE);
  // The empty queue answers at once but keeps the event. A wait of 0 milliseconds just looks at
  // its state: not posted yet, and posted after the write.
  EXPECT_EQ(ReadOne(hq, DCWW_NOWAIT, hev).rc, ERROR_QUE_EMPTY);
  EXPECT_EQ(DosWaitEventSem(hev, 0), ERROR_TIMEOUT);
  char x[] = "x";
  DosWriteQueue(hq, 1, 1, x, 0);
  EXPECT_EQ(DosWaitEventSem(hev, 0), NO_ERROR);
  EXPECT_EQ(ReadOne(hq, DCWW_NOWAIT).data, "x");
  DosWriteQueue(hq, 2, 1, x, 0);
  // The queue holds one element again, so the empty read that follows is the work of the purge.
  EXPECT_EQ(DosPurgeQueue(hq), NO_ERROR);
  EXPECT_EQ(ReadOne(hq, DCWW_NOWAIT).rc, ERROR_QUE_EMPTY);
  DosCloseEventSem(hev);
  DosCloseQueue(hq);
}

TEST(CrossThreadDosQueues, AReaderWaitsForAWriterOfAnotherThread) {
  HQUEUE hq = NULLHANDLE, opened = NULLHANDLE;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\Work"), NO_ERROR);
  PID owner = 0;
  ASSERT_EQ(DosOpenQueue(&owner, &opened, "\\queues\\work"), NO_ERROR);
  EXPECT_EQ(opened, hq);
  EXPECT_EQ(owner, PID(getpid()));
  // A static needs no capture, so the lambda can use it while capturing the handle alone.
  static char job[] = "job";
  std::thread writer([opened] {
    // The pause gives the main thread time to block in its read. If the write came first the
    // checks would still hold, as the element would be waiting.
    DosSleep(20);
    DosWriteQueue(opened, 7, 3, job, 0);
    // This gives back the open made with DosOpenQueue. The queue lives on, because the creator's
    // own is still outstanding and is closed by the second thread below.
    DosCloseQueue(opened);
  });
  Read r = ReadOne(hq);
  writer.join();
  EXPECT_EQ(r.rc, NO_ERROR);
  EXPECT_EQ(r.request, 7u);
  EXPECT_EQ(r.data, "job");
  // A reader still waiting when the queue goes is told so.
  std::thread closer([hq] {
    DosSleep(20);
    DosCloseQueue(hq);
  });
  EXPECT_EQ(ReadOne(hq).rc, ERROR_QUE_INVALID_HANDLE);
  closer.join();
}

TEST(DosQueues, BadRequestsAreRefused) {
  HQUEUE hq = NULLHANDLE, other = NULLHANDLE;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\BAD"), NO_ERROR);
  PID pid = 0;
  ULONG count = 0, cb = 0;
  PVOID data = nullptr;
  BYTE priority = 0;
  REQUESTDATA request{};
  // The rows run in order against the one queue created above. The name in use differs from it in
  // case alone, and 16 is the first priority out of range.
  struct {
    const char* what;
    APIRET rc;
    APIRET expected;
  } cases[] = {
      {"a name outside \\QUEUES\\", DosCreateQueue(&other, QUE_FIFO, "\\SEM32\\Q"), ERROR_QUE_INVALID_NAME},
      {"no name", DosCreateQueue(&other, QUE_FIFO, nullptr), ERROR_QUE_INVALID_NAME},
      {"a name in use", DosCreateQueue(&other, QUE_LIFO, "\\queues\\bad"), ERROR_QUE_DUPLICATE},
      {"an unknown order", DosCreateQueue(&other, 3, "\\QUEUES\\NEW"), ERROR_INVALID_PARAMETER},
      {"an unknown name", DosOpenQueue(&pid, &other, "\\QUEUES\\NONE"), ERROR_QUE_NAME_NOT_EXIST},
      {"a priority past 15", DosWriteQueue(hq, 0, 0, nullptr, 16), ERROR_QUE_INVALID_PRIORITY},
      {"write to an unknown queue", DosWriteQueue(0xDEAD, 0, 0, nullptr, 0), ERROR_QUE_INVALID_HANDLE},
      {"read without a place for the data",
       DosReadQueue(hq, &request, &cb, nullptr, 0, DCWW_NOWAIT, &priority, NULLHANDLE), ERROR_INVALID_PARAMETER},
      {"read a peeked element", DosReadQueue(hq, &request, &cb, &data, 5, DCWW_NOWAIT, &priority, NULLHANDLE),
       ERROR_QUE_ELEMENT_NOT_EXIST},
      {"count an unknown queue", DosQueryQueue(0xDEAD, &count), ERROR_QUE_INVALID_HANDLE},
      {"close an unknown queue", DosCloseQueue(0xDEAD), ERROR_QUE_INVALID_HANDLE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;
  // The refused write with priority 16 went to this queue, so a count of 0 shows that it left no
  // element behind.
  EXPECT_EQ(DosQueryQueue(hq, &count), NO_ERROR);
  EXPECT_EQ(count, 0u);
  DosCloseQueue(hq);
}

}  // namespace
