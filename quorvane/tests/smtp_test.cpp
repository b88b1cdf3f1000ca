#include <quorvane/smtpconnect.h>

#include <platform/sock.h>

#include <gtest/gtest.h>
#include <testing/tempdrives.h>
#include <testing/loopback.h>
#include <testing/tempdir.h>

#include "piecepeer.h"
#include "smtpserver.h"

#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr const char* FROM = "<alice@example.org>";
constexpr const char* TO = "<bob@example.org>";

std::unique_ptr<SmtpServer> server;

class SmtpTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<SmtpServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_NE(server->port(), 0) << "the SMTP server did not start";
    client.port = server->port();
    ASSERT_EQ(client.Open(), 220) << "greeting of two lines";
    before = server->Messages().size();
  }

  std::vector<SmtpServer::Message> NewMessages() const {
    auto all = server->Messages();
    return {all.begin() + static_cast<long>(before), all.end()};
  }

  C_SMTP_CONNECT client{"127.0.0.1"};
  size_t before = 0;
};

struct Delivery {
  const char* name;
  std::string text;
  std::string arrived;  // a last line without a line end gets CR LF
};

std::string LargeBody() {
  std::string body = "Subject: large\r\n\r\n";
  for (int i = 0; body.size() < 100000; ++i) body += "line " + std::to_string(i) + "\r\n";
  return body;
}

const Delivery deliveries[] = {
    {"HeadersAndBody", "From: alice@example.org\r\nSubject: hi\r\n\r\nHello\r\nWorld",
     "From: alice@example.org\r\nSubject: hi\r\n\r\nHello\r\nWorld\r\n"},
    {"SingleDotLine", "Subject: dot\r\n\r\nbefore\r\n.\r\nafter",
     "Subject: dot\r\n\r\nbefore\r\n.\r\nafter\r\n"},
    {"LeadingDots", ".first\r\n..second\r\n.", ".first\r\n..second\r\n.\r\n"},
    {"EndsInCrLf", "Body\r\n", "Body\r\n"},
    {"EndsInLoneCr", "Body\r", "Body\r\n"},
    {"EndsInAnEmptyLine", "Body\r\n\r\n", "Body\r\n\r\n"},
    {"Empty", "", ""},
    {"LineFeedOnly", "Subject: lf\n\nline1\n.\nline3\n",
     "Subject: lf\r\n\r\nline1\r\n.\r\nline3\r\n"},
    {"LoneCarriageReturns", "a\rb\r.c", "a\r\nb\r\n.c\r\n"},
    {"LargerThan32K", LargeBody(), LargeBody()},
};

void PrintTo(const Delivery& d, std::ostream* out) { *out << d.name; }

class SmtpDelivery : public SmtpTest, public testing::WithParamInterface<Delivery> {};

TEST_P(SmtpDelivery, MessageArrivesAsWritten) {
  const Delivery& d = GetParam();
  EXPECT_EQ(client.SendMailBuf(FROM, TO, d.text.c_str()), 250);
  EXPECT_EQ(client.Close(), 221);
  auto messages = NewMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, d.arrived);
  EXPECT_NE(messages[0].envelope.find("\"from\": \"alice@example.org\""), std::string::npos);
  EXPECT_NE(messages[0].envelope.find("\"to\": [\"bob@example.org\"]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Texts, SmtpDelivery, testing::ValuesIn(deliveries),
                         [](const auto& info) { return std::string(info.param.name); });

class SmtpFileTest : public SmtpTest {
 protected:
  // Writes the file on drive C: and returns its OS/2 path.
  std::string Write(const char* name, const std::string& content) {
    std::ofstream(drives.Host('C', name), std::ios::binary) << content;
    return std::string("C:\\") + name;
  }

  testing_support::TempDrives drives{"C"};
};

TEST_F(SmtpFileTest, JoinedTextsArriveInOrderOverOneConnection) {
  std::string crlfFile = Write("crlf.txt", "Subject: file\r\n\r\nfile body\r\n");
  std::string lfFile = Write("lf.txt", "body\nline\n");

  EXPECT_EQ(client.SendMailBuf(FROM, TO, "Subject: joined\r\n\r\n", "body"), 250);
  EXPECT_EQ(client.SendMailFile(FROM, TO, crlfFile.c_str()), 250);
  EXPECT_EQ(client.SendMailFile(FROM, TO, "Subject: head", lfFile.c_str()), 250);
  EXPECT_EQ(client.Close(), 221);

  auto messages = NewMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, "Subject: joined\r\n\r\nbody\r\n");
  EXPECT_EQ(messages[1].text, "Subject: file\r\n\r\nfile body\r\n");
  EXPECT_EQ(messages[2].text, "Subject: head\r\nbody\r\nline\r\n");
}

TEST_F(SmtpFileTest, FileThatCannotGoOutWholeSendsNothing) {
  std::string withNul = Write("nul.txt", std::string("Subject: nul\r\n\r\nbefore\0after\r\n", 30));
  unsigned long sends = sock::CallCount(sock::Service::Send);
  for (const char* file : {"C:\\missing.txt", withNul.c_str()}) {
    EXPECT_EQ(client.SendMailFile(FROM, TO, file), -1) << file;
    EXPECT_EQ(client.SendMailFile(FROM, TO, "Subject: x", file), -1) << file;
  }
  EXPECT_EQ(sock::CallCount(sock::Service::Send), sends);
  EXPECT_EQ(client.NOOP(), 250);
  EXPECT_EQ(client.Close(), 221);
  EXPECT_TRUE(NewMessages().empty());
}

TEST_F(SmtpTest, RefusedDataSendsNoText) {
  EXPECT_EQ(client.HELO(), 250);
  EXPECT_EQ(client.MAIL(FROM), 250);
  // No recipient yet, so DATA is refused; had the text gone out, the server
  // would have taken its lines as commands and ended the session.
  EXPECT_EQ(client.DATA("NOOP\r\nQUIT\r\n"), 503);
  EXPECT_EQ(client.RSET(), 250);
  EXPECT_EQ(client.NOOP(), 250);
  EXPECT_EQ(client.Close(), 221);
  EXPECT_TRUE(NewMessages().empty());
}

TEST_F(SmtpTest, HeloNamesThisMachine) {
  char name[256];
  ASSERT_EQ(::gethostname(name, sizeof name), 0);
  std::string expected = name;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) == 0) {
    if (found->ai_canonname) expected = found->ai_canonname;
    ::freeaddrinfo(found);
  }

  EXPECT_EQ(client.SendMailBuf(FROM, TO, "Subject: helo\r\n\r\nx"), 250);
  EXPECT_EQ(client.Close(), 221);
  auto messages = NewMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].envelope.find("\"helo\": \"" + expected + "\""), std::string::npos)
      << messages[0].envelope;
}

TEST_F(SmtpTest, SecondLineOfAReplyAnswersTheNextCommand) {
  EXPECT_EQ(client.HELO(), 250);
  EXPECT_EQ(client.MAIL("<two-line@example.org>"), -250);
  EXPECT_EQ(client.RCPT(TO), 252) << "the MAIL reply's second line";
  EXPECT_EQ(client.NOOP(), 250) << "RCPT's own reply";
  client.Close();
}

TEST_F(SmtpTest, ArgumentsThatWouldChangeTheCommandAreNotSent) {
  EXPECT_EQ(client.HELO(), 250);
  unsigned long sends = sock::CallCount(sock::Service::Send);
  EXPECT_EQ(client.MAIL("<alice@example.org>\r\nRCPT TO: <bob@example.org>"), 0);
  EXPECT_EQ(client.MAIL(("<" + std::string(241, 'a') + ">").c_str()), 0) << "line over 255";
  EXPECT_EQ(sock::CallCount(sock::Service::Send), sends);
  EXPECT_EQ(client.RCPT(TO), 503) << "no sender was given";
  std::string longest = "<" + std::string(240, 'a') + ">";  // 242 characters still fit
  EXPECT_EQ(client.MAIL(longest.c_str()), 250);
  EXPECT_EQ(client.Close(), 221);
}

struct Greeting {
  const char* name;
  std::vector<std::string> pieces;
  int opened;
};

const Greeting greetings[] = {
    {"OneLine", {"220 ready\r\n"}, 220},
    {"ThreeLinesInPieces", {"220-one\r\n220-tw", "o\r\n220 three\r\n"}, 220},
    {"RefusedService", {"554 no service\r\n"}, 554},
    {"ClosesAtOnce", {}, 0},
};

void PrintTo(const Greeting& g, std::ostream* out) { *out << g.name; }

class SmtpGreeting : public testing::TestWithParam<Greeting> {};

TEST_P(SmtpGreeting, OpenReturnsTheFinalCode) {
  PiecePeer peer(GetParam().pieces, PiecePeer::End::Close);
  C_SMTP_CONNECT client("127.0.0.1");
  client.port = peer.port();
  EXPECT_EQ(client.Open(), GetParam().opened);
  client.C_CONNECT::Close();
}

INSTANTIATE_TEST_SUITE_P(Peers, SmtpGreeting, testing::ValuesIn(greetings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmtpOpen, NoServerGivesOne) {
  C_SMTP_CONNECT client("127.0.0.1");
  client.port = testing_support::UnusedLoopbackPort();
  EXPECT_EQ(client.Open(), 1);
  EXPECT_EQ(client.socket, 0);
  C_SMTP_CONNECT unknown("no-such-host.invalid");
  EXPECT_EQ(unknown.Open(), 1);
}

}  // namespace
