// bench-smtp-client send PORT MESSAGE COUNT each|one
//   reads the file MESSAGE and sends it COUNT times to the SMTP server on
//   127.0.0.1:PORT, with a connection for each message or all over one.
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

bool SendOne(C_SMTP_CONNECT& client, const std::string& message) {
  int code = client.SendMailBuf(FROM, TO, message.c_str());
  if (code == 250) return true;
  std::fprintf(stderr, "bench-smtp-client: message refused with %d\n", code);
  return false;
}

int Send(int port, const char* file, int count, bool connectionEach) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string message = text.str();
  if (!in || message.empty()) {
    std::fprintf(stderr, "bench-smtp-client: cannot read %s\n", file);
    return 1;
  }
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
  if (argc == 4 && std::strcmp(argv[1], "load") == 0) return Load(std::atoi(argv[2]), argv[3]);
  std::fprintf(stderr,
               "usage: bench-smtp-client send PORT MESSAGE COUNT each|one\n"
               "       bench-smtp-client load PORT FILE\n");
  return 2;
}
