#include <quorvane/connect.h>

#include <platform/sock.h>

#include <gtest/gtest.h>
#include <testing/loopback.h>
#include <testing/tempdir.h>
#include <testing/tempdrives.h>

#include "piecepeer.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using End = PiecePeer::End;
using namespace std::string_literals;

// A client connected to the peer on 127.0.0.1.
struct Connected {
  explicit Connected(int port) : client("127.0.0.1", port) { opened = client.Open(); }
  ~Connected() {
    if (opened == 0) client.Close();
  }
  C_CONNECT client;
  int opened;
};

struct Expected {
  std::optional<std::string> line;  // nullopt: Receive returns null
  unsigned long receivesSoFar;       // receives of the client after this call
};

struct ReceiveCase {
  const char* name;
  std::vector<std::string> pieces;
  End end;
  std::vector<Expected> calls;
  std::string pendingAfter;
};

const std::string longLine(1500, 'y');

const ReceiveCase receiveCases[] = {
    {"TwoLinesInOneSegment", {"A\r\nB\r\n"}, End::KeepOpen, {{"A", 1}, {"B", 1}}, ""},
    {"LineInPieces", {"AB", "C\r\n"}, End::KeepOpen, {{"ABC", 2}}, ""},
    {"CarriageReturnEndsAPiece",
     {"A\r\nB\r", "\nC\r\n"},
     End::KeepOpen,
     {{"A", 1}, {"B", 1}, {"", 2}, {"C", 2}},
     ""},
    {"LineFeedOnlyUntilPeerCloses",
     {"A\nB\n"},
     End::Close,
     {{"A", 2}, {"B", 3}, {std::nullopt, 4}},
     ""},
    {"LineFeedOnlyUntilCarriageReturnArrives", {"A\n", "B\r\n"}, End::KeepOpen, {{"A", 2}, {"B", 2}}, ""},
    {"LineFeedThenCarriageReturnLeavesTheCarriageReturn",
     {"A\n\rB\r\n"},
     End::KeepOpen,
     {{"A", 1}, {"", 1}, {"B", 1}},
     ""},
    {"PeerClosesWithPendingText", {"abc"}, End::Close, {{std::nullopt, 2}, {std::nullopt, 3}}, "abc"},
    {"FullBufferWithoutLineEnd",
     {std::string(C_CONNECT::PENDING_MAX, 'x')},
     End::KeepOpen,
     {{std::nullopt, 2}},
     std::string(C_CONNECT::PENDING_MAX, 'x')},
    {"NulEndsTheReceivedText", {"A\0zzzzzz"s, "B\r\n"}, End::KeepOpen, {{"AB", 2}}, ""},
    {"LongLineInPiecesOf1023",
     {longLine + "\r\nnext\r\n"},
     End::KeepOpen,
     {{longLine.substr(0, 1023), 1}, {longLine.substr(1023), 1}, {"next", 1}},
     ""},
};

void PrintTo(const ReceiveCase& c, std::ostream* out) { *out << c.name; }

class ReceiveTest : public testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceiveTest, HandsOutLinesAndReceivesOnlyWhenNeeded) {
  const ReceiveCase& c = GetParam();
  PiecePeer peer(c.pieces, c.end);
  Connected connected(peer.port());
  ASSERT_EQ(connected.opened, 0);
  C_CONNECT& client = connected.client;

  for (size_t i = 0; i < c.calls.size(); ++i) {
    char line[1024];
    std::memset(line, '#', sizeof line);
    char* result = client.Receive(line);
    const Expected& want = c.calls[i];
    if (want.line) {
      EXPECT_EQ(result, line) << "call " << i;
      EXPECT_EQ(std::string(line), *want.line) << "call " << i;
    } else {
      EXPECT_EQ(result, nullptr) << "call " << i;
      EXPECT_EQ(line[0], '\0') << "call " << i;
    }
    EXPECT_EQ(peer.ClientReceives(), want.receivesSoFar) << "call " << i;
  }
  EXPECT_EQ(std::string(client.pending), c.pendingAfter);
  // Every byte behind the pending text is 0, the last one included.
  size_t end = std::strlen(client.pending);
  for (size_t i = end; i <= C_CONNECT::PENDING_MAX; ++i) ASSERT_EQ(client.buffer[i], '\0') << i;
}

INSTANTIATE_TEST_SUITE_P(Pieces, ReceiveTest, testing::ValuesIn(receiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectOpen, ResultsAndTheSocketField) {
  testing_support::LoopbackListener listener;
  auto lookups = [] { return sock::CallCount(sock::Service::GetHostByName); };

  unsigned long before = lookups();
  C_CONNECT dotted("127.0.0.1", listener.port());
  EXPECT_EQ(dotted.Open(), 0);
  EXPECT_GT(dotted.socket, 0);
  EXPECT_EQ(lookups(), before) << "a dotted-decimal host needs no lookup";
  EXPECT_EQ(dotted.Close(), 0);

  C_CONNECT named("localhost", listener.port());
  EXPECT_EQ(named.Open(), 0);
  EXPECT_EQ(lookups(), before + 1);
  named.Close();

  C_CONNECT unknown("no-such-host.invalid", listener.port());
  unknown.socket = 77;
  EXPECT_EQ(unknown.Open(), -1);
  EXPECT_EQ(unknown.socket, 0);

  std::string tooLong = std::string(250, 'h') + ".local";
  C_CONNECT cut(tooLong.c_str(), listener.port());
  EXPECT_STREQ(cut.host, "");
  EXPECT_EQ(cut.Open(), -1);

  C_CONNECT nobody("127.0.0.1", testing_support::UnusedLoopbackPort());
  EXPECT_EQ(nobody.Open(7), -3);
  EXPECT_EQ(nobody.socket, 0);
}

TEST(ConnectOpen, NoSocketLeftGivesMinusTwo) {
  testing_support::LoopbackListener listener;
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Every descriptor below the lowest free one is in use, so with that as
  // the limit no socket can be made.
  int lowestFree = ::dup(STDIN_FILENO);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

  C_CONNECT client("127.0.0.1", listener.port());
  client.socket = 5;
  int opened = client.Open();
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(opened, -2);
  EXPECT_EQ(client.socket, 0);
}

TEST(ConnectState, PendingTextOutlivesCloseAndInitializeClearsIt) {
  PiecePeer first({"one\r\ntwo\r\n"}, End::KeepOpen);
  C_CONNECT client("127.0.0.1", first.port());
  ASSERT_EQ(client.Open(), 0);
  char line[1024];
  ASSERT_STREQ(client.Receive(line), "one");
  client.Close();
  // The rest of the old connection is still handed out after Close and Open.
  PiecePeer second({"three\r\n"}, End::KeepOpen);
  client.port = second.port();
  ASSERT_EQ(client.Open(), 0);
  EXPECT_STREQ(client.Receive(line), "two");
  client.Initialize("127.0.0.1", second.port());
  EXPECT_STREQ(client.pending, "");
  EXPECT_STREQ(client.Receive(line), "three");
  client.Close();
}

TEST(ConnectSend, LargeTextIsSentWhole) {
  testing_support::LoopbackListener listener;
  C_CONNECT client("127.0.0.1", listener.port());
  ASSERT_EQ(client.Open(), 0);
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);

  std::string text;
  for (int i = 0; text.size() < 1000000; ++i) text += "line " + std::to_string(i) + "\r\n";
  std::string arrived;
  std::thread reader([&] {
    char chunk[65536];
    ssize_t got;
    while ((got = ::read(peer, chunk, sizeof chunk)) > 0) arrived.append(chunk, got);
  });
  EXPECT_EQ(client.Send(text.c_str()), static_cast<int>(text.size()));
  client.Close();
  reader.join();
  ::close(peer);
  EXPECT_EQ(arrived.size(), text.size());
  EXPECT_TRUE(arrived == text);
}

TEST(ConnectSend, FailsWhenThePeerHasGone) {
  testing_support::LoopbackListener listener;
  C_CONNECT client("127.0.0.1", listener.port());
  ASSERT_EQ(client.Open(), 0);
  ::close(listener.Accept());
  std::string text(1 << 20, 'z');
  int result = 0;
  for (int i = 0; i < 20 && result >= 0; ++i) result = client.Send(text.c_str());
  EXPECT_EQ(result, -1);
  client.Close();
}

class LoadFileTest : public testing::Test {
 protected:
  std::string FileText() const { return testing_support::FileBytes(file); }

  testing_support::TempDrives drives{"C"};
  const char* const os2File = "C:\\reply.txt";
  std::string file = drives.Host('C', "reply.txt");
};

TEST_F(LoadFileTest, StoresLinesUpToTheDotLine) {
  std::ofstream(file) << "an older and much longer file that must not survive\n";
  PiecePeer peer({"first\r\n..\r\n.kept\r\n", "\r\nlast\nline\r\n.\r\nafter\r\n"}, End::KeepOpen);
  Connected connected(peer.port());
  ASSERT_EQ(connected.opened, 0);
  connected.client.LoadFile(os2File);
  EXPECT_EQ(FileText(), "first\r\n..\r\n.kept\r\n\r\nlast\r\nline\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drives.Root('C')), {}), 1);
  char line[1024];
  EXPECT_STREQ(connected.client.Receive(line), "after");
}

TEST_F(LoadFileTest, KeepsTheFilesModeAndLeavesOtherFilesAlone) {
  std::ofstream(file) << "old";
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  std::ofstream(file + ".part") << "another writer's";
  PiecePeer peer({"new\r\n.\r\n"}, End::KeepOpen);
  Connected connected(peer.port());
  ASSERT_EQ(connected.opened, 0);
  connected.client.LoadFile(os2File);
  EXPECT_EQ(FileText(), "new\r\n");
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(testing_support::FileBytes(file + ".part"), "another writer's");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drives.Root('C')), {}), 2);
}

TEST_F(LoadFileTest, CrLfSplitBetweenReceivesEndsOneLine) {
  PiecePeer peer({"one\r", "\ntwo\r\r", "\nthree\r", "\r\n.\r\n"}, End::KeepOpen);
  Connected connected(peer.port());
  ASSERT_EQ(connected.opened, 0);
  connected.client.LoadFile(os2File);
  EXPECT_EQ(FileText(), "one\r\ntwo\r\n\r\nthree\r\n\r\n");
}

TEST_F(LoadFileTest, LongLinesAreStoredWhole) {
  std::string longer(1500, 'l');
  std::string longest(10000, 'x');
  // The longest line ends in "." where a piece of the buffer would begin.
  std::string dotted = std::string(C_CONNECT::PENDING_MAX, 'd') + ".";
  PiecePeer peer({longer + "\r\n" + longest + "\r\n" + dotted + "\r\nend\r\n.\r\n"},
                 End::KeepOpen);
  Connected connected(peer.port());
  ASSERT_EQ(connected.opened, 0);
  connected.client.LoadFile(os2File);
  EXPECT_TRUE(FileText() == longer + "\r\n" + longest + "\r\n" + dotted + "\r\nend\r\n");
}

// Write calls of this process so far, as the kernel counts them (sends on a
// socket are not among them).
unsigned long WriteCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  unsigned long value = 0;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return 0;
}

TEST_F(LoadFileTest, LargeReplyIsWrittenInLargePieces) {
  std::string reply;
  while (reply.size() < (8 << 20)) reply += "a line of a long reply, stored as it came\r\n";
  testing_support::LoopbackListener listener;
  std::thread peer([&] {
    int connection = listener.Accept();
    std::string sent = reply + ".\r\n";
    for (size_t at = 0; connection >= 0 && at < sent.size();) {
      ssize_t result = ::send(connection, sent.data() + at, sent.size() - at, MSG_NOSIGNAL);
      if (result <= 0) break;
      at += static_cast<size_t>(result);
    }
    ::close(connection);
  });
  Connected connected(listener.port());
  ASSERT_EQ(connected.opened, 0);
  unsigned long before = WriteCalls();
  connected.client.LoadFile(os2File);
  unsigned long writes = WriteCalls() - before;
  peer.join();
  EXPECT_TRUE(FileText() == reply);
  EXPECT_LT(writes, reply.size() / 32768) << writes << " writes";
}

TEST_F(LoadFileTest, EndsWithTheConnectionKeepingWhatArrived) {
  PiecePeer peer({"a\r\nb\r\n", "unfinished"}, End::Close);
  Connected connected(peer.port());
  ASSERT_EQ(connected.opened, 0);
  connected.client.LoadFile(os2File);
  EXPECT_EQ(FileText(), "a\r\nb\r\nunfinished");
  EXPECT_STREQ(connected.client.pending, "");
}

TEST_F(LoadFileTest, ReceivesNothingWhenTheFileCannotBeCreated) {
  PiecePeer peer({"x\r\n.\r\n"}, End::KeepOpen);
  Connected connected(peer.port());
  ASSERT_EQ(connected.opened, 0);
  connected.client.LoadFile("C:\\missing\\reply.txt");
  EXPECT_EQ(peer.ClientReceives(), 0u);
  char line[1024];
  EXPECT_STREQ(connected.client.Receive(line), "x");
}

}  // namespace
