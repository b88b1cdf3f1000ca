#pragma once
// An SMTP client for submitting mail the way today's providers take it: on
// the submission port after STARTTLS (587) or over TLS from the first byte
// (465), introduced with EHLO, logged in with AUTH, and with a time limit on
// connecting and on every reply, so that a server that hangs cannot hang the
// program.
//
// TLS always verifies the server: its certificate must chain to a CA of the
// system's store or of the file that ORB_TLS_CAFILE names, and name the host
// given to the constructor. Credentials go out only over TLS and are kept no
// longer than the call of Login.
//
// Results are the server's reply codes (the last line's code of a reply of
// several lines), 0 when the server ended the connection, or one of the
// results below. After TIMED_OUT, TLS_FAILED, TLS_UNVERIFIED, NO_STARTTLS and
// 0 the connection is closed (socket is 0); Open may start a new one.
#include <quorvane/export.h>
#include <quorvane/smtpconnect.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class C_SMTP_SUBMIT : public C_SMTP_CONNECT {
 public:
  enum Security {
    SECURITY_NONE,      // plain SMTP; StartTls may still be called
    SECURITY_STARTTLS,  // STARTTLS after the greeting, or nothing is sent
    SECURITY_TLS,       // TLS from the first byte
  };

  static constexpr int NO_CONNECTION = 1;       // nothing answered at host and port
  static constexpr int NO_FILE = -1;            // the message file cannot be read; nothing sent
  static constexpr int TIMED_OUT = -2;          // connecting or a reply took longer than its limit
  static constexpr int TLS_FAILED = -3;         // no TLS with the server
  static constexpr int TLS_UNVERIFIED = -4;     // the certificate is not trusted or names another host
  static constexpr int NO_STARTTLS = -5;        // the server does not offer STARTTLS, or refused it
  static constexpr int NOT_ENCRYPTED = -6;      // refused unsent: needs TLS (credentials, or mail
                                                // in SECURITY_STARTTLS and SECURITY_TLS)
  static constexpr int NO_AUTH_MECHANISM = -7;  // the server offers neither AUTH PLAIN nor AUTH LOGIN
  static constexpr int NOT_SENT = -8;           // an argument that cannot go out as it is
                                                // (also a message file holding a NUL byte)
  static constexpr int NO_8BITMIME = -9;        // refused unsent: the text has 8-bit bytes and
                                                // the server does not offer 8BITMIME
  static constexpr int NO_SMTPUTF8 = -10;       // refused unsent: an address is not ASCII and
                                                // the server does not offer SMTPUTF8
  static constexpr int SOME_REFUSED = -11;      // the server took the message, but not for
                                                // every recipient: RecipientCode says whom

  static constexpr long CONNECT_LIMIT = 60000;  // milliseconds, for connecting with its handshake
  static constexpr long REPLY_LIMIT = 300000;   // milliseconds, for each reply

  QUORVANE_EXPORT C_SMTP_SUBMIT(const char* host, int port, Security security);
  // Closes a connection still open, without QUIT.
  QUORVANE_EXPORT ~C_SMTP_SUBMIT();

  // The time limits in milliseconds; 0 for none. The reply limit also
  // bounds sending each command and the whole text of a message.
  QUORVANE_EXPORT void SetTimeLimits(long connectMilliseconds, long replyMilliseconds);

  // Connects (over TLS with SECURITY_TLS), reads the greeting and introduces
  // the client (EHLO); with SECURITY_STARTTLS then starts TLS and introduces
  // it again. 220 when the session is ready for Login and mail; NO_CONNECTION,
  // the greeting's code when it is not 220, or the result of the step that
  // failed.
  QUORVANE_EXPORT int Open();
  // QUIT, then closes the connection; QUIT's reply code.
  QUORVANE_EXPORT int Close();

  // EHLO with this machine's name, keeping the extensions the server lists;
  // when the server refuses it (a 5xx code), HELO, with no extensions. 250
  // when the client is introduced.
  QUORVANE_EXPORT int EHLO();
  // STARTTLS (after EHLO, which it sends when none was) and the TLS handshake;
  // after it the client is introduced again by the next operation. 220 when
  // the connection is encrypted.
  QUORVANE_EXPORT int StartTls();
  // AUTH PLAIN when the server offers it, else AUTH LOGIN; only on an
  // encrypted connection. 235 when logged in.
  QUORVANE_EXPORT int Login(const char* user, const char* password);
  // The parameters of an extension the server listed in its EHLO reply
  // ("PLAIN LOGIN" for AUTH, "" for one without), or null when it did not.
  QUORVANE_EXPORT const char* Extension(const char* keyword);

  // One message, as C_SMTP_CONNECT's but with EHLO (when the client is not
  // introduced yet), MAIL FROM:<from> with the message's SIZE when the server
  // takes it, RCPT TO:<...> for each recipient, DATA; with PIPELINING, when
  // offered, all of these in one write. to is one address or several,
  // separated by commas; each may come with or without its angle brackets.
  // Text with 8-bit bytes goes out as BODY=8BITMIME, addresses that are not
  // ASCII with SMTPUTF8, or nothing when the server does not offer them.
  // Every recipient is asked for: the message goes out when the server takes
  // at least one. 250 when the server took the message for all of them,
  // SOME_REFUSED for some; when it is not sent, the first refusal (the
  // transaction is reset).
  QUORVANE_EXPORT int SendMailBuf(const char* from, const char* to, const char* text);
  QUORVANE_EXPORT int SendMailBuf(const char* from, const char* to, const char* head,
                                  const char* body);
  QUORVANE_EXPORT int SendMailFile(const char* from, const char* to, const char* file);
  QUORVANE_EXPORT int SendMailFile(const char* from, const char* to, const char* head,
                                   const char* file);
  // The reply code to RCPT of the recipient at index (from 0, in the order of
  // the list) of the last message; 0 past the end and for a recipient that
  // was not asked for.
  QUORVANE_EXPORT int RecipientCode(int index) const;

  static constexpr int EXTENSIONS_SIZE = 2048;

  int32_t security;
  int32_t encrypted;    // 1 while TLS runs on the connection
  int32_t introduced;   // 0, or 1 after HELO, 2 after EHLO, since connected or encrypted
  int32_t connectLimit;  // milliseconds, 0 for none
  int32_t replyLimit;
  // The EHLO reply's lines after the first, each NUL-terminated, ended by an
  // empty one; lines that do not fit are left out.
  char extensions[EXTENSIONS_SIZE];

 private:
  int Reply(bool keepExtensions = false);
  int Command(const char* verb, const char* argument = "", bool keepExtensions = false);
  int SendAll(const char* data, size_t length);
  int Introduced();
  int Reset(int result);
  int Refuse(int result, int dataCode);
  int SendEnvelope(const std::vector<std::pair<const char*, std::string>>& envelope,
                   std::vector<int>& codes);
  int Abandon(int result);
  void Forget();
  int Secure();
  int LoginPlain(const char* user, const char* password);
  int LoginLogin(const char* user, const char* password);
  int SendSecret(const char* line);

  std::vector<int> recipientCodes;
};
