#pragma once
// The local SMTP server of testing/smtpd, run as a child process for the
// length of a test suite, keeping every message it accepts.
#include <testing/tempdir.h>

#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

class SmtpServer {
 public:
  struct Message {
    std::string text;      // the message's bytes as they arrived
    std::string envelope;  // HELO name, sender and recipients, as JSON
  };

  struct Command {
    int session;  // connections counted from 1
    bool tls;     // came over TLS
    std::string line;
  };

  // options: of testing/smtpd/smtp_server.py, such as "--implicit-tls".
  explicit SmtpServer(const std::vector<std::string>& options = {});
  ~SmtpServer();  // stops the server and removes its messages
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  int port() const { return port_; }
  std::vector<Message> Messages() const;  // in the order they arrived
  std::vector<Command> Commands() const;  // every command line the server read

 private:
  pid_t child_ = -1;
  int port_ = 0;
  testing_support::TemporaryDirectory store_;
};

inline void PrintTo(const SmtpServer::Command& c, std::ostream* out) {
  *out << c.session << (c.tls ? " tls " : " plain ") << c.line;
}
