#pragma once
// A TCP listener on a free port of 127.0.0.1, built on plain POSIX sockets, for
// tests that need a real peer for the code under test to connect to.

#include <atomic>

namespace testing_support {

class LoopbackListener {
 public:
  LoopbackListener();   // listening once constructed; port() is 0 on failure
  ~LoopbackListener();  // stops listening
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const { return port_; }
  // Waits for the next connection and returns its descriptor, or -1.
  int Accept();
  // Stops listening, so that connecting to port() is refused from then on;
  // an Accept waiting in another thread returns -1.
  void Close();

 private:
  std::atomic<int> descriptor_{-1};
  int port_ = 0;
};

// A listener on a free port of 127.0.0.1 whose queue of connections is full
// and that accepts none, so that a connect to it waits: for time limits.
class FullListener {
 public:
  FullListener();  // port() is 0 on failure
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  int port() const { return port_; }

 private:
  int listener_ = -1;
  int queued_ = -1;  // the one connection its queue holds
  int port_ = 0;
};

// A port of 127.0.0.1 on which nothing listens (one that was just released).
int UnusedLoopbackPort();

// Writes all bytes to a descriptor; false when it fails.
bool WriteAll(int descriptor, const void* data, unsigned long size);

}  // namespace testing_support
