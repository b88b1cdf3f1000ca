#include <quorvane/smtpsubmit.h>

#include <platform/sock.h>

#include <gtest/gtest.h>
#include <testing/certificates.h>
#include <testing/loopback.h>
#include <testing/tempdrives.h>

#include "piecepeer.h"
#include "smtpserver.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Security = C_SMTP_SUBMIT::Security;
using testing_support::TestCertificates;

constexpr const char* USER = "alice";
constexpr const char* PASSWORD = "correct horse battery";
constexpr const char* TEXT = "From: alice@example.org\r\nSubject: submitted\r\n\r\n.dot\r\nbody";
constexpr const char* ARRIVED = "From: alice@example.org\r\nSubject: submitted\r\n\r\n.dot\r\nbody\r\n";

const TestCertificates& Certificates() {
  static const TestCertificates made;
  return made;
}

// The options of a server with the named certificate of the test's set.
std::vector<std::string> WithCertificate(const char* name, std::vector<std::string> more = {}) {
  std::string base = name;
  std::vector<std::string> options = {"--certificate", Certificates().File((base + ".pem").c_str()),
                                      "--key", Certificates().File((base + ".key").c_str())};
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

std::vector<std::string> Submission(std::vector<std::string> more = {}) {
  std::vector<std::string> options = {"--user", USER, "--password", PASSWORD};
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

std::vector<std::string> Lines(const std::vector<SmtpServer::Command>& commands) {
  std::vector<std::string> lines;
  for (const auto& command : commands) lines.push_back(command.line.substr(0, command.line.find(' ')));
  return lines;
}

class SmtpSubmit : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("ORB_TLS_CAFILE", Certificates().File("ca.pem").c_str(), 1);
  }
  void SetUp() override { ASSERT_TRUE(Certificates().Made()) << "the openssl command failed"; }

  // Starts the server; false when it did not start.
  bool Serve(const std::vector<std::string>& options) {
    server = std::make_unique<SmtpServer>(options);
    return server->port() != 0;
  }

  std::unique_ptr<SmtpServer> server;
};

struct Mechanism {
  const char* offered;
  const char* used;
  std::vector<std::string> responses;  // lines the client sends after AUTH
};

void PrintTo(const Mechanism& m, std::ostream* out) { *out << m.used; }

class SmtpSubmitLogin : public SmtpSubmit, public testing::WithParamInterface<Mechanism> {};

TEST_P(SmtpSubmitLogin, StartTlsThenAuthThenMailArrivesExactly) {
  ASSERT_TRUE(Serve(WithCertificate("localhost", Submission({"--mechanisms", GetParam().offered}))));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_STARTTLS);
  ASSERT_EQ(client.Open(), 220);
  EXPECT_EQ(client.encrypted, 1);
  EXPECT_EQ(client.Extension("STARTTLS"), nullptr) << "not offered again over TLS";
  ASSERT_NE(client.Extension("auth"), nullptr);
  EXPECT_EQ(client.Login(USER, PASSWORD), 235);
  EXPECT_EQ(client.SendMailBuf("<alice@example.org>", "bob@example.org", TEXT), 250);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "<carol@example.org>", "Subject: two\r\n\r\n", "b"),
            250);
  EXPECT_EQ(client.Close(), 221);
  EXPECT_EQ(client.socket, 0);

  auto messages = server->Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, ARRIVED);
  EXPECT_EQ(messages[1].text, "Subject: two\r\n\r\nb\r\n");
  std::string auth = std::string("\"auth\": [\"") + GetParam().used + "\", \"alice\"]";
  EXPECT_NE(messages[0].envelope.find(auth), std::string::npos) << messages[0].envelope;
  EXPECT_NE(messages[0].envelope.find("\"to\": [\"bob@example.org\"]"), std::string::npos);
  std::string size = "SIZE=" + std::to_string(std::string(ARRIVED).size() - 2 + 1);
  EXPECT_NE(messages[0].envelope.find("\"options\": [\"" + size + "\"]"), std::string::npos)
      << messages[0].envelope << " wants " << size;

  auto commands = server->Commands();
  std::vector<std::string> expected = {"EHLO", "STARTTLS", "EHLO", "AUTH"};
  expected.insert(expected.end(), GetParam().responses.begin(), GetParam().responses.end());
  expected.insert(expected.end(), {"MAIL", "RCPT", "DATA", "MAIL", "RCPT", "DATA", "QUIT"});
  EXPECT_EQ(Lines(commands), expected);
  // EHLO and STARTTLS in the clear, everything from the second EHLO on over TLS.
  for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].tls, i >= 2) << commands[i].line;
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, SmtpSubmitLogin,
                         testing::Values(Mechanism{"PLAIN,LOGIN", "PLAIN", {}},
                                         // The user and the password, in base64.
                                         Mechanism{"LOGIN", "LOGIN",
                                                   {"YWxpY2U=", "Y29ycmVjdCBob3JzZSBiYXR0ZXJ5"}}),
                         [](const auto& info) { return std::string(info.param.used); });

TEST_F(SmtpSubmit, ImplicitTlsFromTheFirstByte) {
  ASSERT_TRUE(Serve(WithCertificate("localhost", Submission({"--implicit-tls"}))));
  C_SMTP_SUBMIT client("127.0.0.1", server->port(), C_SMTP_SUBMIT::SECURITY_TLS);
  ASSERT_EQ(client.Open(), 220);
  EXPECT_EQ(client.Login(USER, PASSWORD), 235);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "bob@example.org", TEXT), 250);
  EXPECT_EQ(client.Close(), 221);
  auto messages = server->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, ARRIVED);
  auto commands = server->Commands();
  EXPECT_EQ(Lines(commands), (std::vector<std::string>{"EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"}));
  for (const auto& command : commands) EXPECT_TRUE(command.tls) << command.line;
}

TEST_F(SmtpSubmit, WrongPasswordIsTheServersRefusal) {
  ASSERT_TRUE(Serve(WithCertificate("localhost", Submission())));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_STARTTLS);
  ASSERT_EQ(client.Open(), 220);
  EXPECT_EQ(client.Login(USER, "wrong"), 535);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "bob@example.org", TEXT), 530)
      << "the sender is refused before any recipient";
  EXPECT_EQ(Lines(server->Commands()).back(), "RSET");
  EXPECT_EQ(client.Close(), 221);
  EXPECT_TRUE(server->Messages().empty());
}

struct Refusal {
  const char* name;
  const char* certificate;
  Security security;
  std::vector<std::string> commands;  // what the server got, all before TLS
};

const Refusal refusals[] = {
    {"OtherHostStartTls", "other", C_SMTP_SUBMIT::SECURITY_STARTTLS, {"EHLO", "STARTTLS"}},
    {"UnknownCaStartTls", "stranger", C_SMTP_SUBMIT::SECURITY_STARTTLS, {"EHLO", "STARTTLS"}},
    {"OtherHostImplicit", "other", C_SMTP_SUBMIT::SECURITY_TLS, {}},
    {"UnknownCaImplicit", "stranger", C_SMTP_SUBMIT::SECURITY_TLS, {}},
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

class SmtpSubmitRefusal : public SmtpSubmit, public testing::WithParamInterface<Refusal> {};

TEST_P(SmtpSubmitRefusal, UntrustedServerGetsNothingAfterTheHandshake) {
  const Refusal& r = GetParam();
  std::vector<std::string> more = {"--user", USER, "--password", PASSWORD};
  if (r.security == C_SMTP_SUBMIT::SECURITY_TLS) more.push_back("--implicit-tls");
  ASSERT_TRUE(Serve(WithCertificate(r.certificate, more)));
  C_SMTP_SUBMIT client("localhost", server->port(), r.security);
  EXPECT_EQ(client.Open(), C_SMTP_SUBMIT::TLS_UNVERIFIED);
  EXPECT_EQ(client.socket, 0);
  EXPECT_EQ(client.Login(USER, PASSWORD), C_SMTP_SUBMIT::NOT_ENCRYPTED);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "bob@example.org", TEXT), C_SMTP_SUBMIT::NOT_ENCRYPTED);
  EXPECT_EQ(client.Close(), 0);
  auto commands = server->Commands();
  EXPECT_EQ(Lines(commands), r.commands);
  for (const auto& command : commands) EXPECT_FALSE(command.tls) << command.line;
}

INSTANTIATE_TEST_SUITE_P(Certificates, SmtpSubmitRefusal, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpSubmit, StartTlsRequiredButNotOfferedSendsNothingMore) {
  ASSERT_TRUE(Serve({}));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_STARTTLS);
  EXPECT_EQ(client.Open(), C_SMTP_SUBMIT::NO_STARTTLS);
  EXPECT_EQ(client.socket, 0);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "bob@example.org", TEXT), C_SMTP_SUBMIT::NOT_ENCRYPTED);
  EXPECT_EQ(Lines(server->Commands()), std::vector<std::string>{"EHLO"});
}

TEST_F(SmtpSubmit, CredentialsNeverGoOutInTheClear) {
  // A server that would take AUTH without TLS.
  ASSERT_TRUE(Serve(Submission({"--auth-in-clear"})));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_NONE);
  ASSERT_EQ(client.Open(), 220);
  ASSERT_NE(client.Extension("AUTH"), nullptr) << "the server offers AUTH";
  unsigned long sends = sock::CallCount(sock::Service::Send);
  EXPECT_EQ(client.Login(USER, PASSWORD), C_SMTP_SUBMIT::NOT_ENCRYPTED);
  EXPECT_EQ(sock::CallCount(sock::Service::Send), sends);
  EXPECT_EQ(client.StartTls(), C_SMTP_SUBMIT::NO_STARTTLS);
  for (const auto& command : server->Commands()) EXPECT_NE(command.line.rfind("AUTH", 0), 0u);
}

TEST_F(SmtpSubmit, RefusedEhloFallsBackToHelo) {
  ASSERT_TRUE(Serve({"--refuse-ehlo"}));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_NONE);
  ASSERT_EQ(client.Open(), 220);
  EXPECT_EQ(client.introduced, 1);
  EXPECT_EQ(client.Extension("SIZE"), nullptr);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "bob@example.org", TEXT), 250);
  EXPECT_EQ(client.Close(), 221);
  EXPECT_EQ(Lines(server->Commands()),
            (std::vector<std::string>{"EHLO", "HELO", "MAIL", "RCPT", "DATA", "QUIT"}));
  auto commands = server->Commands();
  EXPECT_EQ(commands[2].line, "MAIL FROM:<alice@example.org>") << "no SIZE without EHLO";
  ASSERT_EQ(server->Messages().size(), 1u);
  EXPECT_EQ(server->Messages()[0].text, ARRIVED);
}

TEST_F(SmtpSubmit, AddressesThatWouldChangeTheCommandAreNotSent) {
  ASSERT_TRUE(Serve({}));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_NONE);
  ASSERT_EQ(client.Open(), 220);
  unsigned long sends = sock::CallCount(sock::Service::Send);
  std::string tooLong(600, 'a');
  for (const char* from : {"a@b> SIZE=1", "<a@b>\r\nRSET", "<a@b", tooLong.c_str()})
    EXPECT_EQ(client.SendMailBuf(from, "bob@example.org", TEXT), C_SMTP_SUBMIT::NOT_SENT) << from;
  EXPECT_EQ(sock::CallCount(sock::Service::Send), sends);
  EXPECT_EQ(client.Close(), 221);
}

TEST_F(SmtpSubmit, TextsArriveAsWrittenAndAFileWithANulSendsNothing) {
  ASSERT_TRUE(Serve({}));
  testing_support::TempDrives drives{"C"};
  std::ofstream(drives.Host('C', "nul.txt"), std::ios::binary) << std::string("Subject: nul\r\n\r\na\0b\r\n", 20);
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_NONE);
  ASSERT_EQ(client.Open(), 220);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "bob@example.org", "Subject: ends\r\n\r\nHello.\r\n"), 250);
  unsigned long sends = sock::CallCount(sock::Service::Send);
  EXPECT_EQ(client.SendMailFile("alice@example.org", "bob@example.org", "C:\\nul.txt"), C_SMTP_SUBMIT::NOT_SENT);
  EXPECT_EQ(sock::CallCount(sock::Service::Send), sends);
  EXPECT_EQ(client.Close(), 221);
  auto messages = server->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Subject: ends\r\n\r\nHello.\r\n");
}

struct Envelope {
  const char* name;
  std::vector<std::string> options;  // of the server
  unsigned long sends;               // of the client for a message to three recipients
  std::vector<std::string> commands;  // for that message, then one whose recipients are all refused
};

void PrintTo(const Envelope& e, std::ostream* out) { *out << e.name; }

const Envelope envelopes[] = {
    {"OneCommandAtATime", {}, 6,
     {"MAIL", "RCPT", "RCPT", "RCPT", "DATA", "MAIL", "RCPT", "RCPT", "RSET", "QUIT"}},
    {"Pipelining", {"--offer", "PIPELINING"}, 2,
     {"MAIL", "RCPT", "RCPT", "RCPT", "DATA", "MAIL", "RCPT", "RCPT", "DATA", "RSET", "QUIT"}},
};

class SmtpSubmitRecipients : public SmtpSubmit, public testing::WithParamInterface<Envelope> {};

TEST_P(SmtpSubmitRecipients, EveryRecipientIsAskedForAndTheMessageGoesToThoseTaken) {
  ASSERT_TRUE(Serve(GetParam().options));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_NONE);
  ASSERT_EQ(client.Open(), 220);
  unsigned long sends = sock::CallCount(sock::Service::Send);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "bob@example.org, nobody@example.org ,<carol@example.org>",
                               "Subject: three\r\n\r\nHello.\r\n"),
            C_SMTP_SUBMIT::SOME_REFUSED);
  EXPECT_EQ(sock::CallCount(sock::Service::Send) - sends, GetParam().sends);
  std::vector<int> codes;
  for (int i = 0; i < 4; ++i) codes.push_back(client.RecipientCode(i));
  EXPECT_EQ(codes, (std::vector<int>{250, 550, 250, 0}));

  EXPECT_EQ(client.SendMailBuf("alice@example.org", "nobody@example.org,nobody.else@example.org", TEXT), 550);
  EXPECT_EQ(client.RecipientCode(1), 550);
  EXPECT_EQ(client.Close(), 221);

  auto messages = server->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Subject: three\r\n\r\nHello.\r\n");
  EXPECT_NE(messages[0].envelope.find("\"to\": [\"bob@example.org\", \"carol@example.org\"]"),
            std::string::npos)
      << messages[0].envelope;
  auto lines = Lines(server->Commands());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(Servers, SmtpSubmitRecipients, testing::ValuesIn(envelopes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpSubmit, EmptyRecipientsInAListAreNotSent) {
  ASSERT_TRUE(Serve({}));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_NONE);
  ASSERT_EQ(client.Open(), 220);
  unsigned long sends = sock::CallCount(sock::Service::Send);
  for (const char* to : {"", "bob@example.org,", "bob@example.org, ,carol@example.org", "<bob@example.org, carol>"})
    EXPECT_EQ(client.SendMailBuf("alice@example.org", to, TEXT), C_SMTP_SUBMIT::NOT_SENT) << to;
  EXPECT_EQ(sock::CallCount(sock::Service::Send), sends);
  EXPECT_EQ(client.Close(), 221);
}

struct EightBit {
  const char* name;
  std::vector<std::string> options;  // of the server
  const char* to;
  const char* text;
  int result;
  const char* mailOptions;  // as the server recorded them, when the message went out
};

void PrintTo(const EightBit& e, std::ostream* out) { *out << e.name; }

const EightBit eightBits[] = {
    {"EightBitText", {}, "bob@example.org", "Subject: 8bit\r\n\r\nGr\xc3\xbc\xc3\x9f" "e\r\n", 250,
     "[\"SIZE=26\", \"BODY=8BITMIME\"]"},
    {"EightBitTextToASevenBitServer", {"--seven-bit"}, "bob@example.org", "Gr\xc3\xbc\xc3\x9f" "e\r\n",
     C_SMTP_SUBMIT::NO_8BITMIME, nullptr},
    {"Utf8Address", {"--smtputf8"}, "j\xc3\xbcrgen@example.org", "Subject: utf8\r\n\r\nHi\r\n", 250,
     "[\"SIZE=21\", \"SMTPUTF8\"]"},
    {"Utf8AddressToAServerWithout", {}, "j\xc3\xbcrgen@example.org", "Hi\r\n", C_SMTP_SUBMIT::NO_SMTPUTF8,
     nullptr},
};

class SmtpSubmitEightBit : public SmtpSubmit, public testing::WithParamInterface<EightBit> {};

TEST_P(SmtpSubmitEightBit, GoesOutOnlyToAServerThatTakesIt) {
  const EightBit& e = GetParam();
  ASSERT_TRUE(Serve(e.options));
  C_SMTP_SUBMIT client("localhost", server->port(), C_SMTP_SUBMIT::SECURITY_NONE);
  ASSERT_EQ(client.Open(), 220);
  unsigned long sends = sock::CallCount(sock::Service::Send);
  EXPECT_EQ(client.SendMailBuf("alice@example.org", e.to, e.text), e.result);
  auto messages = server->Messages();
  if (e.mailOptions == nullptr) {
    EXPECT_EQ(sock::CallCount(sock::Service::Send), sends) << "nothing of the message goes out";
    EXPECT_TRUE(messages.empty());
    return;
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, e.text);
  EXPECT_NE(messages[0].envelope.find(std::string("\"options\": ") + e.mailOptions), std::string::npos)
      << messages[0].envelope;
}

INSTANTIATE_TEST_SUITE_P(Servers, SmtpSubmitEightBit, testing::ValuesIn(eightBits),
                         [](const auto& info) { return std::string(info.param.name); });

// A peer that says its pieces, then nothing, with the connection open.
struct Silence {
  const char* name;
  std::vector<std::string> pieces;
  bool sendsMail;  // whether the time-out falls in SendMailBuf rather than Open
};

const Silence silences[] = {
    {"NoGreeting", {}, false},
    {"NoReplyToMail", {"220 hi\r\n", "250 ok\r\n"}, true},
};

void PrintTo(const Silence& s, std::ostream* out) { *out << s.name; }

class SmtpSubmitSilence : public testing::TestWithParam<Silence> {};

TEST_P(SmtpSubmitSilence, ReplyLimitEndsTheCall) {
  PiecePeer peer(GetParam().pieces, PiecePeer::End::KeepOpen);
  C_SMTP_SUBMIT client("127.0.0.1", peer.port(), C_SMTP_SUBMIT::SECURITY_NONE);
  client.SetTimeLimits(5000, 200);
  auto start = std::chrono::steady_clock::now();
  int result = client.Open();
  if (GetParam().sendsMail) {
    ASSERT_EQ(result, 220);
    result = client.SendMailBuf("alice@example.org", "bob@example.org", TEXT);
  }
  EXPECT_EQ(result, C_SMTP_SUBMIT::TIMED_OUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(client.socket, 0);
}

INSTANTIATE_TEST_SUITE_P(Peers, SmtpSubmitSilence, testing::ValuesIn(silences),
                         [](const auto& info) { return std::string(info.param.name); });

// An SMTP peer that answers every command line with 250 (354 for DATA),
// then takes the message's text slowly but steadily, up to 256 KB each
// 25 ms; 250 when the text has ended.
class SlowReadingPeer {
 public:
  SlowReadingPeer() : thread_([this] { Serve(); }) {}
  ~SlowReadingPeer() {
    stopping_ = true;
    listener_.Close();
    thread_.join();
  }

  int port() const { return listener_.port(); }

 private:
  void Serve() {
    int connection = listener_.Accept();
    if (connection < 0) return;
    testing_support::WriteAll(connection, "220 hi\r\n", 8);
    std::string line;
    char c;
    for (bool data = false; !data && ::read(connection, &c, 1) == 1;) {
      line += c;
      if (c != '\n') continue;
      data = line.starts_with("DATA");
      testing_support::WriteAll(connection, data ? "354 go\r\n" : "250 ok\r\n", 8);
      line.clear();
    }
    // Never waits long for the client, so that the test ends whatever it does.
    timeval wait{2, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::vector<char> buffer(256 * 1024);
    std::string last;  // the stream's last bytes, where the end of data shows
    while (!stopping_) {
      ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
      if (got <= 0) break;
      size_t keep = std::min<size_t>(static_cast<size_t>(got), 5);
      last.append(buffer.data() + got - keep, keep);
      if (last.size() > 5) last.erase(0, last.size() - 5);
      if (last == "\r\n.\r\n") testing_support::WriteAll(connection, "250 ok\r\n", 8);
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::close(connection);
  }

  testing_support::LoopbackListener listener_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

TEST(SmtpSubmitDeadline, APeerThatTakesTheTextSlowlyIsCutOffAtTheReplyLimit) {
  SlowReadingPeer peer;
  C_SMTP_SUBMIT client("127.0.0.1", peer.port(), C_SMTP_SUBMIT::SECURITY_NONE);
  // Long enough for the reply, which comes once the peer has taken what the
  // socket still held; too short for the whole text.
  client.SetTimeLimits(5000, 1000);
  ASSERT_EQ(client.Open(), 220);
  std::string text;
  while (text.size() < (32 << 20)) text += "a line of a long message, to be sent in many pieces\r\n";
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.SendMailBuf("alice@example.org", "bob@example.org", text.c_str()),
            C_SMTP_SUBMIT::TIMED_OUT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(client.socket, 0);
}

TEST(SmtpSubmitOpen, ConnectLimitAndNoServer) {
  testing_support::FullListener full;
  ASSERT_NE(full.port(), 0);
  C_SMTP_SUBMIT client("127.0.0.1", full.port(), C_SMTP_SUBMIT::SECURITY_NONE);
  client.SetTimeLimits(100, 5000);
  EXPECT_EQ(client.Open(), C_SMTP_SUBMIT::TIMED_OUT);
  EXPECT_EQ(client.socket, 0);

  C_SMTP_SUBMIT nobody("127.0.0.1", testing_support::UnusedLoopbackPort(), C_SMTP_SUBMIT::SECURITY_TLS);
  EXPECT_EQ(nobody.Open(), C_SMTP_SUBMIT::NO_CONNECTION);
}

TEST(SmtpSubmitStartTls, TextBehindTheServersAnswerIsRefused) {
  PiecePeer peer({"220 hi\r\n", "250-smtp.test\r\n250 STARTTLS\r\n", "220 go\r\n250 forged\r\n"},
                 PiecePeer::End::KeepOpen);
  C_SMTP_SUBMIT client("127.0.0.1", peer.port(), C_SMTP_SUBMIT::SECURITY_STARTTLS);
  EXPECT_EQ(client.Open(), C_SMTP_SUBMIT::TLS_FAILED);
  EXPECT_EQ(client.socket, 0);
}

}  // namespace
