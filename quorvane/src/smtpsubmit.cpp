#include <quorvane/smtpsubmit.h>

#include <platform/sock.h>

#include "datatext.h"
#include "heloname.h"
#include "messagetext.h"
#include "opening.h"
#include "replycode.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int COMMAND_SIZE = 512;  // the longest command line SMTP allows
constexpr int REPLY_SIZE = 1024;
constexpr size_t CREDENTIAL_MAX = 255;
// User and password of AUTH PLAIN, each up to CREDENTIAL_MAX, in base64.
constexpr int SECRET_SIZE = 1024;
constexpr size_t DATA_BLOCK = 64 * 1024;

constexpr int CODE_READY = 220;
constexpr int CODE_OK = 250;
constexpr int CODE_FORWARD = 251;
constexpr int CODE_AUTH_CONTINUE = 334;
constexpr int CODE_START_DATA = 354;

constexpr int INTRODUCED_HELO = 1;
constexpr int INTRODUCED_EHLO = 2;

// Memory that held credentials is wiped before it is given back.
struct SecretBuffer {
  char text[SECRET_SIZE];
  ~SecretBuffer() { OPENSSL_cleanse(text, sizeof text); }
};

// Writes data in base64 into out (room for SECRET_SIZE bytes); its length.
int Base64(const char* data, size_t length, char* out) {
  return EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out),
                         reinterpret_cast<const unsigned char*>(data), static_cast<int>(length));
}

bool HasWord(const char* words, const char* word) {
  size_t length = std::strlen(word);
  for (const char* at = words; *at != '\0';) {
    size_t wordLength = std::strcspn(at, " ");
    if (wordLength == length && strncasecmp(at, word, length) == 0) return true;
    at += wordLength;
    at += std::strspn(at, " ");
  }
  return false;
}

// An address as SMTP wants it in MAIL and RCPT: within angle brackets, which
// the caller may have put there already. False when it holds brackets of its
// own, which could close the path and add parameters.
bool AngleAddress(const char* address, char* out, size_t size) {
  size_t length = std::strlen(address);
  if (length >= 2 && address[0] == '<' && address[length - 1] == '>') {
    ++address;
    length -= 2;
  }
  if (std::find_if(address, address + length, [](char c) { return c == '<' || c == '>'; }) !=
          address + length ||
      length + 3 > size)
    return false;
  out[0] = '<';
  std::memcpy(out + 1, address, length);
  out[length + 1] = '>';
  out[length + 2] = '\0';
  return true;
}

// The recipients of a list separated by commas, each as AngleAddress makes
// it; false when one of them cannot go out as it is, or there is none.
bool RecipientPaths(const char* list, std::vector<std::string>& paths) {
  for (const char* at = list;; ++at) {
    at += std::strspn(at, " \t");
    size_t length = std::strcspn(at, ",");
    std::string address(at, length);
    address.erase(address.find_last_not_of(" \t") + 1);
    char path[COMMAND_SIZE];
    if (address.empty() || !AngleAddress(address.c_str(), path, sizeof path)) return false;
    paths.emplace_back(path);
    at += length;
    if (*at == '\0') return true;
  }
}

bool HasEightBit(const char* text) {
  for (; *text != '\0'; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80) return true;
  return false;
}

bool Accepted(int recipientCode) { return recipientCode == CODE_OK || recipientCode == CODE_FORWARD; }

int ToLimit(long milliseconds) {
  return static_cast<int>(std::clamp<long>(milliseconds, 0, INT_MAX));
}

}  // namespace

C_SMTP_SUBMIT::C_SMTP_SUBMIT(const char* host, int port, Security security)
    : C_SMTP_CONNECT(host),
      security(security),
      encrypted(0),
      introduced(0),
      connectLimit(CONNECT_LIMIT),
      replyLimit(REPLY_LIMIT) {
  this->port = port;
  extensions[0] = '\0';
}

C_SMTP_SUBMIT::~C_SMTP_SUBMIT() {
  if (socket != 0) sock::soclose(socket);
}

void C_SMTP_SUBMIT::SetTimeLimits(long connectMilliseconds, long replyMilliseconds) {
  connectLimit = ToLimit(connectMilliseconds);
  replyLimit = ToLimit(replyMilliseconds);
}

int C_SMTP_SUBMIT::Open() {
  if (socket != 0) sock::soclose(socket);
  Forget();
  int opened = quorvane::OpenConnection(*this, connectLimit);
  if (opened == quorvane::OPEN_TIMED_OUT) return TIMED_OUT;
  if (opened != 0) return NO_CONNECTION;
  if (security == SECURITY_TLS) {
    int secured = Secure();
    if (secured != CODE_READY) return secured;
  }
  int code = Reply();
  if (code != CODE_READY) return code;
  code = EHLO();
  if (code != CODE_OK) return code;
  if (security == SECURITY_STARTTLS) {
    code = StartTls();
    if (code != CODE_READY) return code;
    code = EHLO();
    if (code != CODE_OK) return code;
  }
  return CODE_READY;
}

int C_SMTP_SUBMIT::Close() {
  if (socket == 0) return 0;
  int code = Command("QUIT");
  if (socket != 0) C_CONNECT::Close();
  socket = 0;
  Forget();
  return code;
}

int C_SMTP_SUBMIT::EHLO() {
  introduced = 0;
  int code = Command("EHLO ", quorvane::HeloName(), true);
  if (code == CODE_OK) {
    introduced = INTRODUCED_EHLO;
    return code;
  }
  extensions[0] = '\0';
  // A server that does not know EHLO refuses it for good; anything else
  // (a server about to close, a lost connection) is not its answer to EHLO.
  if (code < 500 || code > 599) return code;
  code = Command("HELO ", quorvane::HeloName());
  if (code == CODE_OK) introduced = INTRODUCED_HELO;
  return code;
}

int C_SMTP_SUBMIT::StartTls() {
  if (encrypted) return CODE_READY;
  int code = Introduced();
  if (code != CODE_OK) return code;
  if (Extension("STARTTLS") == nullptr) return Abandon(NO_STARTTLS);
  code = Command("STARTTLS");
  if (code != CODE_READY) return socket == 0 ? code : Abandon(NO_STARTTLS);
  // Text behind the server's answer did not come over TLS, yet would be
  // read as if it had: someone on the way may have put it there.
  if (*pending != '\0') return Abandon(TLS_FAILED);
  return Secure();
}

int C_SMTP_SUBMIT::Secure() {
  sock::SetDeadline(socket, connectLimit);
  int result = sock::StartTls(socket, host);
  sock::SetDeadline(socket, 0);
  switch (result) {
    case sock::TLS_OK:
      encrypted = 1;
      // What the server said before TLS counts no more.
      introduced = 0;
      extensions[0] = '\0';
      return CODE_READY;
    case sock::TLS_UNVERIFIED:
      return Abandon(TLS_UNVERIFIED);
    case sock::TLS_TIMED_OUT:
      return Abandon(TIMED_OUT);
    default:
      return Abandon(TLS_FAILED);
  }
}

int C_SMTP_SUBMIT::Login(const char* user, const char* password) {
  if (!encrypted) return NOT_ENCRYPTED;
  if (std::strlen(user) > CREDENTIAL_MAX || std::strlen(password) > CREDENTIAL_MAX) return NOT_SENT;
  int code = Introduced();
  if (code != CODE_OK) return code;
  const char* mechanisms = Extension("AUTH");
  if (mechanisms != nullptr && HasWord(mechanisms, "PLAIN")) return LoginPlain(user, password);
  if (mechanisms != nullptr && HasWord(mechanisms, "LOGIN")) return LoginLogin(user, password);
  return NO_AUTH_MECHANISM;
}

int C_SMTP_SUBMIT::LoginPlain(const char* user, const char* password) {
  // No authorisation identity, then the user and the password, each behind a NUL.
  SecretBuffer plain, line;
  size_t userLength = std::strlen(user);
  size_t passwordLength = std::strlen(password);
  plain.text[0] = '\0';
  std::memcpy(plain.text + 1, user, userLength);
  plain.text[userLength + 1] = '\0';
  std::memcpy(plain.text + userLength + 2, password, passwordLength);
  std::memcpy(line.text, "AUTH PLAIN ", 11);
  int length = 11 + Base64(plain.text, userLength + passwordLength + 2, line.text + 11);
  std::memcpy(line.text + length, "\r\n", 3);
  return SendSecret(line.text);
}

int C_SMTP_SUBMIT::LoginLogin(const char* user, const char* password) {
  int code = Command("AUTH LOGIN");
  for (const char* credential : {user, password}) {
    if (code != CODE_AUTH_CONTINUE) return code;
    SecretBuffer line;
    int length = Base64(credential, std::strlen(credential), line.text);
    std::memcpy(line.text + length, "\r\n", 3);
    code = SendSecret(line.text);
  }
  return code;
}

int C_SMTP_SUBMIT::SendSecret(const char* line) {
  sock::SetDeadline(socket, replyLimit);
  if (Send(line) < 0) return Abandon(sock::TimedOut(socket) ? TIMED_OUT : 0);
  return Reply();
}

const char* C_SMTP_SUBMIT::Extension(const char* keyword) {
  size_t length = std::strlen(keyword);
  for (const char* line = extensions; *line != '\0'; line += std::strlen(line) + 1) {
    if (strncasecmp(line, keyword, length) != 0) continue;
    if (line[length] == '\0') return line + length;
    if (line[length] == ' ') return line + length + 1;
  }
  return nullptr;
}

int C_SMTP_SUBMIT::SendMailBuf(const char* from, const char* to, const char* text) {
  recipientCodes.clear();
  if (security != SECURITY_NONE && !encrypted) return NOT_ENCRYPTED;
  char fromPath[COMMAND_SIZE];
  std::vector<std::string> toPaths;
  if (!AngleAddress(from, fromPath, sizeof fromPath) || !RecipientPaths(to, toPaths))
    return NOT_SENT;
  quorvane::DataText data = quorvane::MakeDataText(text);
  if (!data.bytes) return NOT_SENT;

  int code = Introduced();
  if (code != CODE_OK) return code;
  std::string mail = fromPath;
  if (Extension("SIZE") != nullptr) {
    // Not std::to_string: unoptimised, its formatting template would join
    // the library's exports, which are exactly the ordinal table.
    char size[32];
    std::snprintf(size, sizeof size, " SIZE=%zu", data.textLength);
    mail += size;
  }
  // 8-bit text and addresses go only to a server that says it takes them.
  if (HasEightBit(text)) {
    if (Extension("8BITMIME") == nullptr) return NO_8BITMIME;
    mail += " BODY=8BITMIME";
  }
  if (HasEightBit(from) || HasEightBit(to)) {
    if (Extension("SMTPUTF8") == nullptr) return NO_SMTPUTF8;
    mail += " SMTPUTF8";
  }
  std::vector<std::pair<const char*, std::string>> envelope = {{"MAIL FROM:", mail}};
  for (std::string& path : toPaths) envelope.emplace_back("RCPT TO:", std::move(path));
  envelope.emplace_back("DATA", "");
  std::vector<int> codes;
  code = SendEnvelope(envelope, codes);
  if (code != 0) return code;

  // The replies: to MAIL, to each RCPT that was sent, and to DATA when it was.
  int dataCode = codes.size() == envelope.size() ? codes.back() : 0;
  auto asked = static_cast<long>(std::min(codes.size() - 1, envelope.size() - 2));
  recipientCodes.assign(codes.begin() + 1, codes.begin() + 1 + asked);
  if (codes[0] != CODE_OK) return Refuse(codes[0], dataCode);
  auto refusal = std::find_if_not(recipientCodes.begin(), recipientCodes.end(), Accepted);
  int refused = refusal != recipientCodes.end() ? *refusal : 0;
  if (std::none_of(recipientCodes.begin(), recipientCodes.end(), Accepted))
    return Refuse(refused, dataCode);
  if (dataCode != CODE_START_DATA) return Reset(dataCode);
  code = SendAll(data.bytes.get(), data.length);
  if (code != 0) return code;
  code = Reply();
  return code == CODE_OK && refused != 0 ? SOME_REFUSED : code;
}

int C_SMTP_SUBMIT::RecipientCode(int index) const {
  auto at = static_cast<size_t>(index);
  return index >= 0 && at < recipientCodes.size() ? recipientCodes[at] : 0;
}

// Sends the envelope's commands and reads their replies in order into codes:
// all in one write when the server takes pipelining, else one at a time,
// stopping where the rest could only be refused (after a refused MAIL, and
// at DATA when no recipient was taken). 0, or the result of the failure.
int C_SMTP_SUBMIT::SendEnvelope(const std::vector<std::pair<const char*, std::string>>& envelope,
                                std::vector<int>& codes) {
  std::vector<std::string> lines;
  char command[COMMAND_SIZE];
  for (const auto& [verb, argument] : envelope) {
    if (!quorvane::CommandLine(command, COMMAND_SIZE, verb, argument.c_str())) return NOT_SENT;
    lines.emplace_back(command);
  }
  if (Extension("PIPELINING") != nullptr) {
    std::string all;
    for (const std::string& line : lines) all += line;
    int sent = SendAll(all.data(), all.size());
    if (sent != 0) return sent;
    for (size_t i = 0; i < lines.size(); ++i) codes.push_back(Reply());
    return 0;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    bool data = i + 1 == lines.size();
    if (data && std::none_of(codes.begin() + 1, codes.end(), Accepted)) break;
    int sent = SendAll(lines[i].data(), lines[i].size());
    codes.push_back(sent != 0 ? sent : Reply());
    if (i == 0 && codes[0] != CODE_OK) break;
  }
  return 0;
}

// A message that is not sent: its transaction is reset, after ending with
// nothing a DATA that the server accepted all the same.
int C_SMTP_SUBMIT::Refuse(int result, int dataCode) {
  static constexpr char END_OF_DATA[] = ".\r\n";
  if (dataCode == CODE_START_DATA && SendAll(END_OF_DATA, sizeof END_OF_DATA - 1) == 0) Reply();
  return Reset(result);
}

int C_SMTP_SUBMIT::SendMailBuf(const char* from, const char* to, const char* head, const char* body) {
  std::unique_ptr<char[]> text = quorvane::JoinedText(head, body);
  return text ? SendMailBuf(from, to, text.get()) : NOT_SENT;
}

int C_SMTP_SUBMIT::SendMailFile(const char* from, const char* to, const char* file) {
  return SendMailFile(from, to, nullptr, file);
}

int C_SMTP_SUBMIT::SendMailFile(const char* from, const char* to, const char* head, const char* file) {
  recipientCodes.clear();
  quorvane::FileText text = quorvane::ReadFileText(head, file);
  if (!text.text) return NO_FILE;
  // A NUL would end the text early: the message would arrive cut.
  return text.holdsNul ? NOT_SENT : SendMailBuf(from, to, text.text.get());
}

int C_SMTP_SUBMIT::Introduced() { return introduced != 0 ? CODE_OK : EHLO(); }

int C_SMTP_SUBMIT::Reset(int result) {
  if (socket != 0 && result != TIMED_OUT) Command("RSET");
  return result;
}

int C_SMTP_SUBMIT::Command(const char* verb, const char* argument, bool keepExtensions) {
  if (socket == 0) return 0;
  char command[COMMAND_SIZE];
  if (!quorvane::CommandLine(command, COMMAND_SIZE, verb, argument)) return NOT_SENT;
  int sent = SendAll(command, std::strlen(command));
  return sent != 0 ? sent : Reply(keepExtensions);
}

// 0 when all went out; else the result of the failure. All of it within
// the reply limit, counted from the start: a peer that takes the bytes
// slowly is cut off then, however steadily it takes them.
int C_SMTP_SUBMIT::SendAll(const char* data, size_t length) {
  sock::SetDeadline(socket, replyLimit);
  for (size_t at = 0; at < length;) {
    int piece = static_cast<int>(std::min(length - at, DATA_BLOCK));
    int sent = sock::send(socket, data + at, piece, 0);
    if (sent <= 0) return Abandon(sock::TimedOut(socket) ? TIMED_OUT : 0);
    at += static_cast<size_t>(sent);
  }
  return 0;
}

int C_SMTP_SUBMIT::Reply(bool keepExtensions) {
  if (socket == 0) return 0;
  sock::SetDeadline(socket, replyLimit);
  char line[REPLY_SIZE];
  size_t kept = 0;
  if (keepExtensions) extensions[0] = '\0';
  bool first = true;
  int code;
  do {
    if (Receive(line) == nullptr) return Abandon(sock::TimedOut(socket) ? TIMED_OUT : 0);
    code = ReplyCode(line);
    // A line without a code is no SMTP: nothing the server says can be
    // trusted to mean what it seems to from then on.
    if (code == 0) return Abandon(0);
    // Each line after the first names one extension, behind the code.
    size_t length = std::strlen(line);
    if (keepExtensions && !first && length > 4 && kept + length - 4 + 2 <= sizeof extensions) {
      std::memcpy(extensions + kept, line + 4, length - 4 + 1);
      kept += length - 4 + 1;
      extensions[kept] = '\0';
    }
    first = false;
  } while (code < 0);
  sock::SetDeadline(socket, 0);
  return code;
}

int C_SMTP_SUBMIT::Abandon(int result) {
  if (socket != 0) sock::soclose(socket);
  socket = 0;
  Forget();
  return result;
}

void C_SMTP_SUBMIT::Forget() {
  encrypted = 0;
  introduced = 0;
  extensions[0] = '\0';
  std::memset(buffer, 0, sizeof buffer);
  pending = buffer;
}
