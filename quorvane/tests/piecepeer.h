#pragma once
// A loopback peer that sends byte pieces one at a time: each piece goes out
// only once the client has returned from as many receives as pieces went
// before it, so no two pieces can reach the client in one receive.
#include <testing/loopback.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class PiecePeer {
 public:
  enum class End { KeepOpen, Close };

  PiecePeer(std::vector<std::string> pieces, End end);
  ~PiecePeer();  // waits for the peer to finish

  int port() const { return listener_.port(); }
  // Receives of the client since the peer was made.
  unsigned long ClientReceives() const;

 private:
  void Serve();
  bool WaitForClientReceives(unsigned long count) const;

  testing_support::LoopbackListener listener_;
  std::vector<std::string> pieces_;
  End end_;
  unsigned long receivesBefore_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
