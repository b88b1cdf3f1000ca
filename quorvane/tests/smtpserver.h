#pragma once
// The local SMTP server of testing/smtpd, run as a child process for the
// length of a test suite, keeping every message it accepts.
#include <testing/tempdir.h>

#include <sys/types.h>

#include <string>
#include <vector>

class SmtpServer {
 public:
  struct Message {
    std::string text;      // the message's bytes as they arrived
    std::string envelope;  // HELO name, sender and recipients, as JSON
  };

  SmtpServer();   // port() is 0 when the server could not be started
  ~SmtpServer();  // stops the server and removes its messages

  int port() const { return port_; }
  std::vector<Message> Messages() const;  // in the order they arrived

 private:
  pid_t child_ = -1;
  int port_ = 0;
  testing_support::TemporaryDirectory store_;
};
