#include <quorvane/smtpconnect.h>

#include "datatext.h"
#include "heloname.h"
#include "messagetext.h"
#include "replycode.h"

#include <memory>
#include <new>

namespace {

constexpr int SMTP_PORT = 25;
constexpr int COMMAND_SIZE = 256;
constexpr int REPLY_SIZE = 1024;
constexpr int CODE_START_DATA = 354;

int ReadReply(C_CONNECT& connection) {
  char reply[REPLY_SIZE];
  connection.Receive(reply);
  return ReplyCode(reply);
}

// Sends verb followed by argument as one command line and reads one reply
// line. An argument that would add a line or not fit the command line is
// refused unsent: it could only be a different command or a cut one.
int Exchange(C_CONNECT& connection, const char* verb, const char* argument = "") {
  char command[COMMAND_SIZE];
  if (!quorvane::CommandLine(command, COMMAND_SIZE, verb, argument)) return 0;
  connection.Send(command);
  return ReadReply(connection);
}

}  // namespace

C_SMTP_CONNECT::C_SMTP_CONNECT(const char* host) : C_CONNECT(host, SMTP_PORT) {}

C_SMTP_CONNECT::~C_SMTP_CONNECT() = default;

int C_SMTP_CONNECT::Open() {
  if (C_CONNECT::Open() != 0) return 1;
  int code;
  do code = ReadReply(*this);
  while (code < 0);
  return code;
}

int C_SMTP_CONNECT::Close() {
  int code = QUIT();
  C_CONNECT::Close();
  return code;
}

int C_SMTP_CONNECT::HELO() { return Exchange(*this, "HELO ", quorvane::HeloName()); }
int C_SMTP_CONNECT::MAIL(const char* from) { return Exchange(*this, "MAIL FROM: ", from); }
int C_SMTP_CONNECT::RCPT(const char* to) { return Exchange(*this, "RCPT TO: ", to); }
int C_SMTP_CONNECT::RSET() { return Exchange(*this, "RSET"); }
int C_SMTP_CONNECT::NOOP() { return Exchange(*this, "NOOP"); }
int C_SMTP_CONNECT::QUIT() { return Exchange(*this, "QUIT"); }

int C_SMTP_CONNECT::DATA(const char* text) {
  // The end of data goes out with the text: a small second send would wait
  // for the acknowledgement of the first, which the server may hold back for
  // a while.
  quorvane::DataText data = quorvane::MakeDataText(text);
  if (!data.bytes) return 0;

  int code = Exchange(*this, "DATA");
  if (code != CODE_START_DATA) return code;
  Send(data.bytes.get());
  return ReadReply(*this);
}

int C_SMTP_CONNECT::SendMailBuf(const char* from, const char* to, const char* text) {
  HELO();
  MAIL(from);
  RCPT(to);
  return DATA(text);
}

int C_SMTP_CONNECT::SendMailBuf(const char* from, const char* to, const char* head,
                                const char* body) {
  std::unique_ptr<char[]> text = quorvane::JoinedText(head, body);
  return text ? SendMailBuf(from, to, text.get()) : 0;
}

int C_SMTP_CONNECT::SendMailFile(const char* from, const char* to, const char* file) {
  return SendMailFile(from, to, nullptr, file);
}

int C_SMTP_CONNECT::SendMailFile(const char* from, const char* to, const char* head,
                                 const char* file) {
  quorvane::FileText text = quorvane::ReadFileText(head, file);
  // A NUL would end the text early: the message would arrive cut.
  return text.text && !text.holdsNul ? SendMailBuf(from, to, text.text.get()) : -1;
}
