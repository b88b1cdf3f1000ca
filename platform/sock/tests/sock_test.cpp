#include <platform/sock.h>

#include <gtest/gtest.h>
#include <testing/loopback.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "opento.h"

namespace {

using testing_support::LoopbackListener;


TEST(SockAddresses, DottedDecimalAndNames) {
  EXPECT_EQ(sock::inet_addr("127.0.0.1"), htonl(0x7F000001));
  EXPECT_EQ(sock::inet_addr("10.1.2.3"), htonl(0x0A010203));
  for (const char* notDotted : {"localhost", "", "1.2.3.256", "1.2.3.4x"})
    EXPECT_EQ(sock::inet_addr(notDotted), sock::ADDR_NONE) << notDotted;

  sock::hostent* entry = sock::gethostbyname("localhost");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->h_addrtype, sock::FAMILY_INET);
  ASSERT_EQ(entry->h_length, 4);
  ASSERT_NE(entry->h_addr_list[0], nullptr);
  uint32_t first;
  std::memcpy(&first, entry->h_addr_list[0], 4);
  EXPECT_EQ(first, htonl(0x7F000001));

  EXPECT_EQ(sock::gethostbyname("no-such-host.invalid"), nullptr);
  EXPECT_EQ(sock::bswap(0x1234), 0x3412);
}

TEST(SockHostName, FitsOrFails) {
  char name[256];
  ASSERT_EQ(sock::gethostname(name, sizeof name), 0);
  char host[256];
  ASSERT_EQ(::gethostname(host, sizeof host), 0);
  EXPECT_STREQ(name, host);
  char tiny[1];
  EXPECT_EQ(sock::gethostname(tiny, sizeof tiny), -1);
}

// A handle of this layer connected to a plain socket of the test.
class SockStream : public testing::Test {
 protected:
  void SetUp() override {
    handle = OpenTo(listener.port());
    ASSERT_GT(handle, 0);
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
  }
  void TearDown() override {
    sock::soclose(handle);
    if (peer >= 0) ::close(peer);
  }

  LoopbackListener listener;
  int handle = -1;
  int peer = -1;
};

TEST_F(SockStream, RoundTripAndShutdown) {
  EXPECT_EQ(sock::send(handle, "ping", 4, 0), 4);
  char got[8] = {};
  ASSERT_EQ(::read(peer, got, sizeof got), 4);
  EXPECT_STREQ(got, "ping");

  ASSERT_TRUE(testing_support::WriteAll(peer, "pong", 4));
  char back[8] = {};
  EXPECT_EQ(sock::recv(handle, back, sizeof back, 0), 4);
  EXPECT_STREQ(back, "pong");
  EXPECT_EQ(sock::recv(handle, back, 0, 0), 0) << "no room: returns at once";

  EXPECT_EQ(sock::shutdown(handle, sock::SHUTDOWN_BOTH), 0);
  EXPECT_EQ(::read(peer, got, sizeof got), 0) << "the peer sees the end of the stream";
  EXPECT_EQ(sock::soclose(handle), 0);
  EXPECT_EQ(sock::soclose(handle), -1) << "closed once only";
}

TEST_F(SockStream, PeerGoneGivesEndThenFailure) {
  ::close(peer);
  peer = -1;

  char buffer[8];
  EXPECT_EQ(sock::recv(handle, buffer, sizeof buffer, 0), 0);
  // Sending to a peer that has gone must fail, not raise a signal; the first
  // send may still be accepted before the reset arrives.
  int result = 0;
  for (int i = 0; i < 100 && result >= 0; ++i) result = sock::send(handle, "x", 1, 0);
  EXPECT_EQ(result, -1);
}

TEST_F(SockStream, ReceivesOfAnySizeKeepTheStreamInOrder) {
  std::string sent;
  for (int i = 0; sent.size() < 300000; ++i) sent += std::to_string(i) + ",";
  ASSERT_TRUE(testing_support::WriteAll(peer, sent.data(), sent.size()));
  ::close(peer);
  peer = -1;

  char flagged[4];
  EXPECT_EQ(sock::recv(handle, flagged, sizeof flagged, 1), -1) << "flags must be 0";
  std::string received;
  std::string piece(70000, '\0');
  const int sizes[] = {1, 7, 4096, 70000, 65535, 3};
  int got = 1;
  for (size_t i = 0; got > 0; ++i) {
    got = sock::recv(handle, piece.data(), sizes[i % std::size(sizes)], 0);
    if (got > 0) received.append(piece.data(), static_cast<size_t>(got));
  }
  EXPECT_EQ(got, 0);
  EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
}

TEST(SockHandles, ClosedOrForeignHandlesAreRefused) {
  LoopbackListener listener;
  int handle = OpenTo(listener.port());
  ASSERT_GT(handle, 0);
  ASSERT_EQ(sock::soclose(handle), 0);
  char buffer[4];
  for (int stale : {handle, 0, STDIN_FILENO, STDERR_FILENO, -1}) {
    EXPECT_EQ(sock::soclose(stale), -1) << stale;
    EXPECT_EQ(sock::recv(stale, buffer, sizeof buffer, 0), -1) << stale;
    EXPECT_EQ(sock::send(stale, "x", 1, 0), -1) << stale;
  }
  // The descriptors a program started with are still open.
  EXPECT_NE(::fcntl(STDERR_FILENO, F_GETFD), -1);

  int next = sock::socket(sock::FAMILY_INET, sock::TYPE_STREAM, 0);
  EXPECT_GT(next, handle) << "a closed handle is never handed out again";
  sock::soclose(next);
}

TEST_F(SockStream, ClosingWakesAThreadThatReceives) {
  ASSERT_EQ(sock::SetDeadline(handle, 20000), 0);  // bounds the test if the wake-up never comes
  std::atomic<bool> returned = false;
  int result = 99;
  std::thread receiver([&] {
    char buffer[16];
    result = sock::recv(handle, buffer, sizeof buffer, 0);
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_FALSE(returned);
  auto closed = std::chrono::steady_clock::now();
  EXPECT_EQ(sock::soclose(handle), 0);
  // A new descriptor must not be the one the receiver still waits on.
  int other = ::socket(AF_INET, SOCK_STREAM, 0);
  receiver.join();
  EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(5));
  EXPECT_LE(result, 0) << "the end of the stream, or a failure";
  char got[4];
  EXPECT_EQ(::read(peer, got, sizeof got), 0) << "the peer sees the end";
  ::close(other);
  handle = -1;
}

TEST(CrossThreadSock, ClosingWakesAThreadThatConnects) {
  testing_support::FullListener full;
  ASSERT_NE(full.port(), 0);
  int handle = sock::socket(sock::FAMILY_INET, sock::TYPE_STREAM, 0);
  ASSERT_EQ(sock::SetDeadline(handle, 5000), 0);  // bounds the test if the wake-up never comes
  std::atomic<int> result = 99;
  std::thread connecting([&] {
    sock::sockaddr_in address = LoopbackAddress(full.port());
    result = sock::connect(handle, reinterpret_cast<sock::sockaddr*>(&address), sizeof address);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto closed = std::chrono::steady_clock::now();
  EXPECT_EQ(sock::soclose(handle), 0);
  connecting.join();
  EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(1));
  EXPECT_EQ(result, -1);
}

TEST(SockConnect, WithoutListenerFails) {
  EXPECT_EQ(OpenTo(testing_support::UnusedLoopbackPort()), -1);
  EXPECT_EQ(sock::socket(sock::FAMILY_INET + 1, sock::TYPE_STREAM, 0), -1);
}

}  // namespace
