// Queues inside the process.
#include "deadline.h"
#include "handles.h"
#include "semname.h"
#include "threads.h"

#include <platform/dos.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>

using namespace dos;

namespace {

constexpr ULONG kOrders = QUE_FIFO | QUE_LIFO | QUE_PRIORITY;

struct Element {
  REQUESTDATA request;
  ULONG cbData;
  PVOID pbData;
  BYTE priority;
};

struct Queue {
  std::string name;
  ULONG order = QUE_FIFO;
  ULONG opens = 1;
  bool closed = false;
  std::mutex m;  // guards what follows
  std::condition_variable arrived;
  std::deque<Element> elements;  // in reading order
  HEV notify = NULLHANDLE;       // posted at the next arrival
};

HandleTable<Queue> queues;

// The name's upper-case form; false unless it is "\QUEUES\" and more.
bool NormalQueueName(PCSZ name, std::string& normal) {
  return name && NormalObjectName(name, "\\QUEUES\\", normal) == NO_ERROR;
}

}  // namespace

extern "C" {

APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName) {
  if (!phq || (priority & ~ULONG(kOrders | QUE_CONVERT_ADDRESS)) || (priority & kOrders) == kOrders)
    return ERROR_INVALID_PARAMETER;
  auto queue = std::make_shared<Queue>();
  if (!NormalQueueName(pszName, queue->name)) return ERROR_QUE_INVALID_NAME;
  queue->order = priority & kOrders;
  std::lock_guard lock(queues.lock);
  for (const auto& [h, other] : queues.items)
    if (other->name == queue->name) return ERROR_QUE_DUPLICATE;
  *phq = queues.Add(std::move(queue));
  return NO_ERROR;
}

APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName) {
  if (!ppid || !phq) return ERROR_INVALID_PARAMETER;
  std::string normal;
  if (!NormalQueueName(pszName, normal)) return ERROR_QUE_INVALID_NAME;
  std::lock_guard lock(queues.lock);
  for (auto& [h, queue] : queues.items) {
    if (queue->name != normal) continue;
    ++queue->opens;
    *phq = h;
    *ppid = PID(getpid());
    return NO_ERROR;
  }
  return ERROR_QUE_NAME_NOT_EXIST;
}

APIRET DosWriteQueue(HQUEUE hq, ULONG ulRequest, ULONG cbData, PVOID pbData, ULONG ulPriority) {
  auto queue = queues.Get(hq);
  if (!queue) return ERROR_QUE_INVALID_HANDLE;
  if (ulPriority > 15) return ERROR_QUE_INVALID_PRIORITY;
  HEV notify;
  {
    std::lock_guard lock(queue->m);
    Element element{{PID(getpid()), ulRequest}, cbData, pbData, BYTE(ulPriority)};
    auto& elements = queue->elements;
    if (queue->order == QUE_LIFO) {
      elements.push_front(element);
    } else if (queue->order == QUE_PRIORITY) {
      auto lower = std::find_if(elements.begin(), elements.end(),
                                [&](const Element& e) { return e.priority < element.priority; });
      elements.insert(lower, element);
    } else {
      elements.push_back(element);
    }
    queue->arrived.notify_all();
    notify = queue->notify;
    queue->notify = NULLHANDLE;
  }
  if (notify) DosPostEventSem(notify);
  return NO_ERROR;
}

APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG ulElement,
                    BOOL32 fWait, PBYTE pbPriority, HEV hsem) {
  auto queue = queues.Get(hq);
  if (!queue) return ERROR_QUE_INVALID_HANDLE;
  if (!pRequest || !pcbData || !ppbuf || !pbPriority || fWait > DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  if (ulElement != 0) return ERROR_QUE_ELEMENT_NOT_EXIST;
  KillableWait wait([&queue] {
    std::lock_guard lock(queue->m);
    queue->arrived.notify_all();
  });
  std::unique_lock lock(queue->m);
  if (queue->elements.empty() && fWait == DCWW_NOWAIT) {
    queue->notify = hsem;
    return ERROR_QUE_EMPTY;
  }
  queue->arrived.wait(lock, [&] { return !queue->elements.empty() || queue->closed || KillableWait::Killed(); });
  if (KillableWait::Killed()) {
    lock.unlock();
    wait.EndIfKilled();
  }
  if (queue->closed) return ERROR_QUE_INVALID_HANDLE;
  Element element = queue->elements.front();
  queue->elements.pop_front();
  *pRequest = element.request;
  *pcbData = element.cbData;
  *ppbuf = element.pbData;
  *pbPriority = element.priority;
  return NO_ERROR;
}

APIRET DosQueryQueue(HQUEUE hq, PULONG pcbEntries) {
  auto queue = queues.Get(hq);
  if (!queue) return ERROR_QUE_INVALID_HANDLE;
  if (!pcbEntries) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(queue->m);
  *pcbEntries = ULONG(queue->elements.size());
  return NO_ERROR;
}

APIRET DosPurgeQueue(HQUEUE hq) {
  auto queue = queues.Get(hq);
  if (!queue) return ERROR_QUE_INVALID_HANDLE;
  std::lock_guard lock(queue->m);
  queue->elements.clear();
  return NO_ERROR;
}

APIRET DosCloseQueue(HQUEUE hq) {
  std::shared_ptr<Queue> gone;
  {
    std::lock_guard lock(queues.lock);
    auto it = queues.items.find(hq);
    if (it == queues.items.end()) return ERROR_QUE_INVALID_HANDLE;
    if (--it->second->opens > 0) return NO_ERROR;
    gone = it->second;
    queues.items.erase(it);
  }
  std::lock_guard lock(gone->m);
  gone->closed = true;
  gone->arrived.notify_all();
  return NO_ERROR;
}

}  // extern "C"
