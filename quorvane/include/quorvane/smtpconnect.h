#pragma once
// An SMTP client over a line connection. Every command returns the reply code
// of the one line it reads: the server's code, negated when more lines of the
// same reply follow, 0 when no line came (the connection has ended).
#include <quorvane/connect.h>
#include <quorvane/export.h>

class C_SMTP_CONNECT : public C_CONNECT {
 public:
  QUORVANE_EXPORT explicit C_SMTP_CONNECT(const char* host);  // port 25
  QUORVANE_EXPORT ~C_SMTP_CONNECT();  // does not close the connection

  // Connects and reads the greeting: its code (normally 220), 0 when the server
  // closed, 1 when the connection could not be made.
  QUORVANE_EXPORT int Open();
  // QUIT, then closes the connection; QUIT's reply code.
  QUORVANE_EXPORT int Close();

  // A command whose line would not fit in 255 characters, or whose argument
  // holds a CR or LF, is not sent and gives 0.
  QUORVANE_EXPORT int HELO();
  QUORVANE_EXPORT int MAIL(const char* from);
  QUORVANE_EXPORT int RCPT(const char* to);
  // Sends the text as the message when the server accepts DATA (354), with
  // its line ends as CR LF and lines beginning with "." made transparent, so
  // that it arrives as written; a last line without a line end gets CR LF.
  QUORVANE_EXPORT int DATA(const char* text);
  QUORVANE_EXPORT int RSET();
  QUORVANE_EXPORT int NOOP();
  QUORVANE_EXPORT int QUIT();

  // One message to one recipient: HELO, MAIL, RCPT, then DATA, whose code is
  // the result. The connection must be open.
  QUORVANE_EXPORT int SendMailBuf(const char* from, const char* to, const char* text);
  // The text is head directly followed by body.
  QUORVANE_EXPORT int SendMailBuf(const char* from, const char* to, const char* head,
                                  const char* body);
  // The text is the file's content; -1, with nothing sent, when it cannot be
  // read or holds a NUL byte (which would cut the message short).
  QUORVANE_EXPORT int SendMailFile(const char* from, const char* to, const char* file);
  // The text is head, CR LF, then the file's content.
  QUORVANE_EXPORT int SendMailFile(const char* from, const char* to, const char* head,
                                   const char* file);
};
