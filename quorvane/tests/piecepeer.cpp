#include "piecepeer.h"

#include <platform/sock.h>

#include <unistd.h>

#include <chrono>

PiecePeer::PiecePeer(std::vector<std::string> pieces, End end)
    : pieces_(std::move(pieces)),
      end_(end),
      receivesBefore_(sock::CallCount(sock::Service::Recv)),
      thread_([this] { Serve(); }) {}

PiecePeer::~PiecePeer() {
  stopping_ = true;
  // Unblocks an accept that no client will answer.
  listener_.Close();
  thread_.join();
}

unsigned long PiecePeer::ClientReceives() const {
  return sock::CallCount(sock::Service::Recv) - receivesBefore_;
}

bool PiecePeer::WaitForClientReceives(unsigned long count) const {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ClientReceives() < count) {
    if (stopping_ || std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void PiecePeer::Serve() {
  int connection = listener_.Accept();
  if (connection < 0) return;
  bool going = true;
  for (size_t i = 0; going && i < pieces_.size(); ++i)
    going = WaitForClientReceives(i) &&
            testing_support::WriteAll(connection, pieces_[i].data(), pieces_[i].size());
  if (end_ == End::Close) {
    if (going) WaitForClientReceives(pieces_.size());
    ::close(connection);
    return;
  }
  while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::close(connection);
}
