#include <platform/sock.h>

#include <gtest/gtest.h>
#include <testing/certificates.h>
#include <testing/loopback.h>

#include <fcntl.h>
#include <openssl/ssl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "opento.h"

namespace {

using testing_support::LoopbackListener;
using testing_support::TestCertificates;

const TestCertificates& Certificates() {
  static const TestCertificates made;
  return made;
}


// A TLS server for one connection, in a thread of the test: it runs the
// handshake with the named certificate of the test's set, then serve.
class TlsServer {
 public:
  using Serve = std::function<void(SSL*)>;

  TlsServer(const char* name, Serve serve) : serve_(std::move(serve)) {
    context_ = SSL_CTX_new(TLS_server_method());
    std::string certificate = Certificates().File((std::string(name) + ".pem").c_str());
    std::string key = Certificates().File((std::string(name) + ".key").c_str());
    if (SSL_CTX_use_certificate_file(context_, certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM) != 1)
      ADD_FAILURE() << "cannot load " << certificate;
    thread_ = std::thread([this] { Run(); });
  }
  ~TlsServer() {
    listener_.Close();
    if (thread_.joinable()) thread_.join();
    SSL_CTX_free(context_);
  }

  int port() const { return listener_.port(); }
  // After the connection: whether the handshake succeeded on the server's side.
  bool Accepted() {
    if (thread_.joinable()) thread_.join();
    return accepted_;
  }

 private:
  void Run() {
    int connection = listener_.Accept();
    if (connection < 0) return;
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, connection);
    accepted_ = SSL_accept(ssl) == 1;
    if (accepted_) serve_(ssl);
    SSL_free(ssl);
    ::close(connection);
  }

  LoopbackListener listener_;
  SSL_CTX* context_;
  Serve serve_;
  bool accepted_ = false;
  std::thread thread_;
};

// ORB_TLS_CAFILE for the length of a test.
class TrustedCa {
 public:
  explicit TrustedCa(const std::string& file) { ::setenv("ORB_TLS_CAFILE", file.c_str(), 1); }
  ~TrustedCa() { ::unsetenv("ORB_TLS_CAFILE"); }
};

class SockTls : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Certificates().Made()) << "the openssl command failed"; }
  void TearDown() override {
    if (handle > 0) sock::soclose(handle);
  }

  // Connects to the server and starts TLS with the host name given.
  int Start(const TlsServer& server, const char* host) {
    handle = OpenTo(server.port());
    return handle > 0 ? sock::StartTls(handle, host) : -100;
  }

  TrustedCa trusted{Certificates().File("ca.pem")};
  int handle = -1;
};

TEST_F(SockTls, DataCrossesInOrderInRecordsOfAnySize) {
  std::string stream;
  for (int i = 0; stream.size() < 200000; ++i) stream += std::to_string(i) + ",";
  std::string request;
  bool toldTheEnd = false;
  TlsServer server("localhost", [&](SSL* ssl) {
    char got[16] = {};
    if (SSL_read(ssl, got, sizeof got - 1) > 0) request = got;
    const size_t sizes[] = {1, 3, 16384, 5000, 70000, 2};
    for (size_t at = 0, i = 0; at < stream.size(); ++i) {
      size_t size = std::min(sizes[i % std::size(sizes)], stream.size() - at);
      SSL_write(ssl, stream.data() + at, static_cast<int>(size));
      at += size;
    }
    // The client's shutdown arrives as the end of the session.
    char more;
    toldTheEnd = SSL_read(ssl, &more, 1) <= 0 && SSL_get_error(ssl, 0) == SSL_ERROR_ZERO_RETURN;
    SSL_shutdown(ssl);
  });
  ASSERT_EQ(Start(server, "localhost"), sock::TLS_OK);
  EXPECT_EQ(sock::send(handle, "ping", 4, 0), 4);

  std::string received;
  std::string piece(70000, '\0');
  const int sizes[] = {1, 7, 4096, 70000, 65535, 3};
  for (size_t i = 0; received.size() < stream.size(); ++i) {
    int got = sock::recv(handle, piece.data(), sizes[i % std::size(sizes)], 0);
    ASSERT_GT(got, 0) << "after " << received.size() << " bytes";
    received.append(piece.data(), static_cast<size_t>(got));
  }
  EXPECT_TRUE(received == stream) << received.size() << " of " << stream.size() << " bytes";
  EXPECT_EQ(sock::shutdown(handle, sock::SHUTDOWN_BOTH), 0);
  char end;
  EXPECT_EQ(sock::recv(handle, &end, 1, 0), 0);
  EXPECT_TRUE(server.Accepted());
  EXPECT_EQ(request, "ping");
  EXPECT_TRUE(toldTheEnd);
}

struct Verification {
  const char* name;
  const char* certificate;  // of the server
  const char* host;         // the client asks for
  const char* caFile;       // ORB_TLS_CAFILE, in the test's set
  int result;
};

const Verification verifications[] = {
    {"NameMatches", "localhost", "localhost", "ca.pem", sock::TLS_OK},
    {"NamesAreCaseBlind", "localhost", "LocalHost", "ca.pem", sock::TLS_OK},
    {"AddressMatches", "localhost", "127.0.0.1", "ca.pem", sock::TLS_OK},
    {"OtherHostsCertificate", "other", "localhost", "ca.pem", sock::TLS_UNVERIFIED},
    {"AddressNotInCertificate", "other", "127.0.0.1", "ca.pem", sock::TLS_UNVERIFIED},
    {"UnknownCa", "stranger", "localhost", "ca.pem", sock::TLS_UNVERIFIED},
    {"OnlyTheSystemStore", "localhost", "localhost", "", sock::TLS_UNVERIFIED},
    {"CaFileMissing", "localhost", "localhost", "missing.pem", sock::TLS_UNVERIFIED},
    {"NoHostName", "localhost", "", "ca.pem", sock::TLS_UNVERIFIED},
};

void PrintTo(const Verification& v, std::ostream* out) { *out << v.name; }

class SockTlsVerification : public SockTls, public testing::WithParamInterface<Verification> {};

TEST_P(SockTlsVerification, OnlyATrustedCertificateForTheHostIsTaken) {
  const Verification& v = GetParam();
  std::string caFile = *v.caFile ? Certificates().File(v.caFile) : "";
  TrustedCa trustedHere(caFile);
  bool dataArrived = false;
  TlsServer server(v.certificate, [&](SSL* ssl) {
    char got;
    dataArrived = SSL_read(ssl, &got, 1) > 0;
  });
  ASSERT_EQ(Start(server, v.host), v.result);
  int sent = sock::send(handle, "x", 1, 0);
  sock::shutdown(handle, sock::SHUTDOWN_BOTH);
  server.Accepted();
  if (v.result == sock::TLS_OK) {
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(dataArrived);
  } else {
    EXPECT_EQ(sent, -1) << "nothing goes out after a failed start";
    EXPECT_FALSE(dataArrived);
    char buffer[4];
    EXPECT_EQ(sock::recv(handle, buffer, sizeof buffer, 0), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Certificates, SockTlsVerification, testing::ValuesIn(verifications),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SockTls, CaFileIsReadOnlyWhenItIsARegularFile) {
  std::string fifo = Certificates().File("ca.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A writer that stays, so that reading the FIFO would wait: until the
  // guard lets it go, which bounds the test should it be read.
  int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::thread guard([writer] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ::close(writer);
  });
  {
    TrustedCa here(fifo);
    TlsServer server("localhost", [](SSL*) {});
    handle = OpenTo(server.port());
    sock::SetDeadline(handle, 2000);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sock::StartTls(handle, "localhost"), sock::TLS_UNVERIFIED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    sock::soclose(handle);
  }
  guard.join();

  // A descriptor's name is followed to the regular file it stands for.
  int ca = ::open(Certificates().File("ca.pem").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(ca, 0);
  TrustedCa byDescriptor("/dev/fd/" + std::to_string(ca));
  TlsServer server("localhost", [](SSL*) {});
  EXPECT_EQ(Start(server, "localhost"), sock::TLS_OK);
  ::close(ca);
}

// A plain peer of the test that writes text, then waits for the client to go.
class PlainPeer : public SockTls {
 protected:
  void Connect() {
    handle = OpenTo(listener.port());
    ASSERT_GT(handle, 0);
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
  }
  void TearDown() override {
    SockTls::TearDown();
    if (peer >= 0) ::close(peer);
  }

  LoopbackListener listener;
  int peer = -1;
};

TEST_F(PlainPeer, NoTlsFromAPeerThatDoesNotSpeakIt) {
  Connect();
  ASSERT_TRUE(testing_support::WriteAll(peer, "220 hello\r\n", 11));
  EXPECT_EQ(sock::StartTls(handle, "localhost"), sock::TLS_FAILED);
  EXPECT_EQ(sock::send(handle, "QUIT\r\n", 6, 0), -1);
}

TEST_F(PlainPeer, BytesReceivedAheadOfTheHandshakeRefuseIt) {
  Connect();
  // The server's last line and, behind it, bytes someone put in the stream.
  ASSERT_TRUE(testing_support::WriteAll(peer, "220 go\r\n250 forged\r\n", 20));
  char line[8];
  // The layer reads ahead: the forged line is taken from the host already.
  ASSERT_EQ(sock::recv(handle, line, 8, 0), 8);
  EXPECT_EQ(sock::StartTls(handle, "localhost"), sock::TLS_FAILED);
  EXPECT_EQ(sock::recv(handle, line, sizeof line, 0), -1);
}

TEST_F(PlainPeer, DeadlineEndsAWaitAndLeavesTheStreamAsItWas) {
  Connect();
  ASSERT_EQ(sock::SetDeadline(handle, 100), 0);
  auto start = std::chrono::steady_clock::now();
  char buffer[8] = {};
  EXPECT_EQ(sock::recv(handle, buffer, sizeof buffer, 0), -1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(sock::TimedOut(handle), 1);

  ASSERT_TRUE(testing_support::WriteAll(peer, "late", 4));
  ASSERT_EQ(sock::SetDeadline(handle, 0), 0);
  EXPECT_EQ(sock::TimedOut(handle), 0);
  EXPECT_EQ(sock::recv(handle, buffer, sizeof buffer, 0), 4);
  EXPECT_STREQ(buffer, "late");
  EXPECT_EQ(sock::SetDeadline(-1, 10), -1);
}

TEST(SockDeadline, ConnectToAListenerWithAFullQueueTimesOut) {
  testing_support::FullListener full;
  ASSERT_NE(full.port(), 0);
  int handle = sock::socket(sock::FAMILY_INET, sock::TYPE_STREAM, 0);
  sock::SetDeadline(handle, 100);
  sock::sockaddr_in peer = LoopbackAddress(full.port());
  EXPECT_EQ(sock::connect(handle, reinterpret_cast<sock::sockaddr*>(&peer), sizeof peer), -1);
  EXPECT_EQ(sock::TimedOut(handle), 1);
  sock::soclose(handle);
}

TEST_F(PlainPeer, HandshakeWithASilentPeerTimesOut) {
  Connect();
  sock::SetDeadline(handle, 100);
  EXPECT_EQ(sock::StartTls(handle, "localhost"), sock::TLS_TIMED_OUT);
  EXPECT_EQ(sock::TimedOut(handle), 1);
}

TEST_F(SockTls, ReceiveThatTimedOutCanBeTriedAgain) {
  std::string reply;
  TlsServer server("localhost", [&](SSL* ssl) {
    char got;
    if (SSL_read(ssl, &got, 1) == 1) SSL_write(ssl, "pong", 4);
  });
  ASSERT_EQ(Start(server, "localhost"), sock::TLS_OK);
  sock::SetDeadline(handle, 50);
  char buffer[8] = {};
  EXPECT_EQ(sock::recv(handle, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(sock::TimedOut(handle), 1);
  sock::SetDeadline(handle, 0);
  EXPECT_EQ(sock::send(handle, "?", 1, 0), 1);
  EXPECT_EQ(sock::recv(handle, buffer, sizeof buffer, 0), 4);
  EXPECT_STREQ(buffer, "pong");
}

TEST_F(SockTls, SendThatTimesOutKeepsTheStreamWhole) {
  std::string large(32 << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
  std::atomic<bool> reading = false;
  std::atomic<size_t> expected = 0;
  std::string arrived;
  // The server reads nothing until the first send has given up.
  TlsServer server("localhost", [&](SSL* ssl) {
    while (!reading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string buffer(65536, '\0');
    while (arrived.size() < expected) {
      int got = SSL_read(ssl, buffer.data(), static_cast<int>(buffer.size()));
      if (got <= 0) break;
      arrived.append(buffer.data(), static_cast<size_t>(got));
    }
  });
  ASSERT_EQ(Start(server, "localhost"), sock::TLS_OK);
  sock::SetDeadline(handle, 500);
  int taken = sock::send(handle, large.data(), static_cast<int>(large.size()), 0);
  EXPECT_LT(taken, static_cast<int>(large.size()));
  EXPECT_EQ(sock::TimedOut(handle), 1);

  size_t before = static_cast<size_t>(std::max(taken, 0));
  expected = before + 6;
  reading = true;
  sock::SetDeadline(handle, 10000);
  EXPECT_EQ(sock::send(handle, "hello\n", 6, 0), 6);
  server.Accepted();
  ASSERT_EQ(arrived.size(), before + 6) << "the server could not read the stream";
  EXPECT_TRUE(arrived == large.substr(0, before) + "hello\n");
}

// Two threads on one handle, which the thread-sanitizer tree runs too.
class CrossThreadTls : public SockTls {};

TEST_F(CrossThreadTls, ReceiveOnOneThreadDoesNotHoldUpASendOnAnother) {
  TlsServer server("localhost", [&](SSL* ssl) {
    char got[4];
    if (SSL_read(ssl, got, sizeof got) > 0) SSL_write(ssl, "pong", 4);
  });
  ASSERT_EQ(Start(server, "localhost"), sock::TLS_OK);
  sock::SetDeadline(handle, 3000);
  std::atomic<int> received = 0;
  char reply[8] = {};
  std::thread receiver([&] { received = sock::recv(handle, reply, sizeof reply, 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sock::send(handle, "ping", 4, 0), 4);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  receiver.join();
  EXPECT_EQ(received, 4);
  EXPECT_STREQ(reply, "pong");
}

TEST_F(SockTls, ShutdownEndsAReceiveOfAnotherThread) {
  std::atomic<bool> clientLeft = false;
  TlsServer server("localhost", [&](SSL*) {
    while (!clientLeft) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_EQ(Start(server, "localhost"), sock::TLS_OK);
  std::atomic<int> received = 1;
  std::thread receiver([&] {
    char buffer[8];
    received = sock::recv(handle, buffer, sizeof buffer, 0);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The receive holds the session: the shutdown must not wait for it.
  EXPECT_EQ(sock::shutdown(handle, sock::SHUTDOWN_BOTH), 0);
  receiver.join();
  EXPECT_LE(received, 0);
  clientLeft = true;
}

}  // namespace
