// bench-smtp-client send PORT MESSAGE COUNT each|one
//   reads the file MESSAGE and sends it COUNT times to the SMTP server on
//   127.0.0.1:PORT, with a connection for each message or all over one.
// bench-smtp-client submit PORT MESSAGE COUNT USER PASSWORD
//   sends it COUNT times over one connection with C_SMTP_SUBMIT: STARTTLS
//   with localhost:PORT (its certificate verified, ORB_TLS_CAFILE naming the
//   CA), AUTH as USER, then the messages.
// bench-smtp-client recipients PORT MESSAGE COUNT RECIPIENTS
//   sends it COUNT times over one connection with C_SMTP_SUBMIT (plain SMTP),
//   each message to the RECIPIENTS addresses of one comma-separated list.
// bench-smtp-client load PORT FILE
//   receives the multi-line reply of the server on 127.0.0.1:PORT into FILE.
#include <quorvane/quorvane.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* FROM = "<bench@example.org>";
constexpr const char* TO = "<sink@example.org>";

template <typename Client>
bool SendOne(Client& client, const std::string& message) {
  int code = client.SendMailBuf(FROM, TO, message.c_str());
  if (code == 250) return true;
  std::fprintf(stderr, "bench-smtp-client: message refused with %d\n", code);
  return false;
}

// The file's content; empty when it cannot be read.
std::string ReadMessage(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in || text.str().empty()) std::fprintf(stderr, "bench-smtp-client: cannot read %s\n", file);
  return in ? text.str() : "";
}

int Send(int port, const char* file, int count, bool connectionEach) {
  const std::string message = ReadMessage(file);
  if (message.empty()) return 1;
  C_SMTP_CONNECT client("127.0.0.1");
  client.port = port;
  for (int i = 0; i < count; ++i) {
    if ((connectionEach || i == 0) && client.Open() != 220) {
      std::fprintf(stderr, "bench-smtp-client: no SMTP server on port %d\n", port);
      return 1;
    }
    if (!SendOne(client, message)) return 1;
    if (connectionEach || i == count - 1) client.Close();
  }
  return 0;
}

int Submit(int port, const char* file, int count, const char* user, const char* password) {
  const std::string message = ReadMessage(file);
  if (message.empty()) return 1;
  C_SMTP_SUBMIT client("localhost", port, C_SMTP_SUBMIT::SECURITY_STARTTLS);
  int opened = client.Open();
  int login = opened == 220 ? client.Login(user, password) : 0;
  if (login != 235) {
    std::fprintf(stderr, "bench-smtp-client: no submission on port %d (%d, %d)\n", port, opened, login);
    return 1;
  }
  for (int i = 0; i < count; ++i)
    if (!SendOne(client, message)) return 1;
  client.Close();
  return 0;
}

int SendToMany(int port, const char* file, int count, const char* recipients) {
  const std::string message = ReadMessage(file);
  if (message.empty()) return 1;
  C_SMTP_SUBMIT client("127.0.0.1", port, C_SMTP_SUBMIT::SECURITY_NONE);
  if (client.Open() != 220) {
    std::fprintf(stderr, "bench-smtp-client: no SMTP server on port %d\n", port);
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    int code = client.SendMailBuf(FROM, recipients, message.c_str());
    if (code != 250) {
      std::fprintf(stderr, "bench-smtp-client: message refused with %d\n", code);
      return 1;
    }
  }
  client.Close();
  return 0;
}

int Load(int port, const char* file) {
  C_CONNECT client("127.0.0.1", port);
  if (client.Open() != 0) {
    std::fprintf(stderr, "bench-smtp-client: nothing listens on port %d\n", port);
    return 1;
  }
  client.LoadFile(file);
  client.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "send") == 0 &&
      (std::strcmp(argv[5], "each") == 0 || std::strcmp(argv[5], "one") == 0))
    return Send(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), std::strcmp(argv[5], "each") == 0);
  if (argc == 7 && std::strcmp(argv[1], "submit") == 0)
    return Submit(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), argv[5], argv[6]);
  if (argc == 6 && std::strcmp(argv[1], "recipients") == 0)
    return SendToMany(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), argv[5]);
  if (argc == 4 && std::strcmp(argv[1], "load") == 0) return Load(std::atoi(argv[2]), argv[3]);
  std::fprintf(stderr,
               "usage: bench-smtp-client send PORT MESSAGE COUNT each|one\n"
               "       bench-smtp-client submit PORT MESSAGE COUNT USER PASSWORD\n"
               "       bench-smtp-client recipients PORT MESSAGE COUNT RECIPIENTS\n"
               "       bench-smtp-client load PORT FILE\n");
  return 2;
}
