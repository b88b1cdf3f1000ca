// C_CONNECT::Receive fed arbitrary bytes in arbitrary pieces, held against a
// model of the reassembly rules: the lines handed out, the pending text left,
// and how many receives were made.
//
// Input: pieces, each a 16-bit little-endian length and that many bytes.
// Each input runs twice. Over a plain socket pair: before each receive the
// next piece is written into it, so a receive gets what is buffered, up to
// its room. Over TLS, between the socket layer and an OpenSSL server: before
// each receive the server sends the next piece as one TLS record, and a
// receive gets what is left of one record, up to its room (the layer takes
// one record from OpenSSL at a time and hands it out).
#include <quorvane/connect.h>
#include <platform/sock.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fuzzcheck.h"

namespace {

constexpr size_t PendingMax = C_CONNECT::PENDING_MAX;
constexpr size_t LineMax = 1023;

// The peer's side of one run.
struct Peer {
  std::vector<std::string> pieces;
  size_t next = 0;
  unsigned long receives = 0;
  int theirs = -1;  // pieces are written here; the client reads at ours
  int ours = -1;    // plain: the other end of the pair; TLS: the layer's handle
  SSL* tls = nullptr;     // the server's session, over theirs
  size_t outstanding = 0;  // TLS: bytes sent that the client has not received
  bool ended = false;      // every piece is out and the peer has closed

  void SendNextPiece() {
    if (next < pieces.size()) {
      const std::string& piece = pieces[next++];
      if (tls == nullptr)
        FUZZ_CHECK(write(theirs, piece.data(), piece.size()) == ssize_t(piece.size()));
      else if (!piece.empty())
        FUZZ_CHECK(SSL_write(tls, piece.data(), int(piece.size())) == int(piece.size()));
      outstanding += piece.size();
      if (next == pieces.size()) End();
    }
  }
  void End() {
    if (tls != nullptr) SSL_shutdown(tls);
    ::shutdown(theirs, SHUT_WR);
    ended = true;
  }
};

Peer* peer = nullptr;

// The rules, over plain strings.
struct Model {
  std::vector<std::string> pieces;
  bool records = false;  // pieces arrive as TLS records
  size_t next = 0;
  std::string stream;               // plain: sent, not yet received
  std::deque<std::string> waiting;  // TLS: records sent, not yet begun
  std::string record;               // TLS: what is left of the record begun
  std::string pending;
  unsigned long receives = 0;

  bool Drained() const {
    return next == pieces.size() && stream.empty() && waiting.empty() && record.empty();
  }

  int Recv(std::string& got, size_t room) {
    ++receives;
    if (next < pieces.size()) {
      const std::string& piece = pieces[next++];
      if (!records) stream += piece;
      else if (!piece.empty()) waiting.push_back(piece);
    }
    if (room == 0) return 0;
    std::string& from = records ? record : stream;
    if (records && record.empty() && !waiting.empty()) {
      record = waiting.front();
      waiting.pop_front();
    }
    if (from.empty()) return 0;  // the peer closes after its last piece
    got = from.substr(0, room);
    from.erase(0, got.size());
    return int(got.size());
  }

  std::optional<std::string> Receive() {
    if (pending.find('\r') == std::string::npos) {
      for (;;) {
        std::string got;
        if (Recv(got, PendingMax - pending.size()) <= 0) break;
        pending += got.substr(0, got.find('\0'));
        if (pending.find('\r') != std::string::npos && pending.find('\n') != std::string::npos) break;
      }
    }
    size_t end = pending.find_first_of("\r\n");
    if (end == std::string::npos) return std::nullopt;
    std::string line = pending.substr(0, std::min(end, LineMax));
    pending.erase(0, line.size());
    if (!pending.empty() && pending[0] == '\r') pending.erase(0, 1);
    if (!pending.empty() && pending[0] == '\n') pending.erase(0, 1);
    return line;
  }
};

using RecvFunction = int (*)(int, char*, int, int);

// The socket layer's own receive, which this target's stands in front of.
RecvFunction LayerRecv() {
  static RecvFunction layer = reinterpret_cast<RecvFunction>(dlsym(RTLD_NEXT, "_ZN4sock4recvEiPcii"));
  FUZZ_CHECK(layer != nullptr);
  return layer;
}

// The TLS side's fixed parts: certificates made once, a server context and a
// listener on loopback.
struct TlsSetup {
  std::filesystem::path certificates;
  SSL_CTX* server = nullptr;
  int listener = -1;
  int port = 0;

  TlsSetup() {
    char directory[] = "/tmp/receive_fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(directory) != nullptr);
    certificates = directory;
    std::string command = std::string(TLS_CERTIFICATE_SCRIPT) + " " + directory;
    FUZZ_CHECK(std::system(command.c_str()) == 0);
    ::setenv("ORB_TLS_CAFILE", (certificates / "ca.pem").c_str(), 1);
    server = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_num_tickets(server, 0);
    std::string certificate = certificates / "localhost.pem";
    std::string key = certificates / "localhost.key";
    FUZZ_CHECK(SSL_CTX_use_certificate_file(server, certificate.c_str(), SSL_FILETYPE_PEM) == 1);
    FUZZ_CHECK(SSL_CTX_use_PrivateKey_file(server, key.c_str(), SSL_FILETYPE_PEM) == 1);

    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    FUZZ_CHECK(::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0);
    FUZZ_CHECK(::listen(listener, 4) == 0);
    FUZZ_CHECK(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    port = ntohs(address.sin_port);
  }
  ~TlsSetup() { std::filesystem::remove_all(certificates); }
};

const TlsSetup& Tls() {
  static const TlsSetup setup;
  return setup;
}

// Connects a handle of the layer to the server over TLS.
void ConnectOverTls(Peer& p) {
  p.ours = sock::socket(sock::FAMILY_INET, sock::TYPE_STREAM, 0);
  sock::sockaddr_in address{};
  address.sin_family = sock::FAMILY_INET;
  address.sin_port = sock::bswap(uint16_t(Tls().port));
  address.sin_addr.s_addr = sock::inet_addr("127.0.0.1");
  FUZZ_CHECK(sock::connect(p.ours, reinterpret_cast<sock::sockaddr*>(&address), sizeof address) == 0);
  p.theirs = ::accept4(Tls().listener, nullptr, nullptr, SOCK_CLOEXEC);
  FUZZ_CHECK(p.theirs >= 0);
  // Room for every piece, so that the server's writes never wait for the client.
  int big = 1 << 20;
  setsockopt(p.theirs, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  p.tls = SSL_new(Tls().server);
  SSL_set_fd(p.tls, p.theirs);
  bool accepted = false;
  std::thread server([&] { accepted = SSL_accept(p.tls) == 1; });
  int started = sock::StartTls(p.ours, "localhost");
  server.join();
  FUZZ_CHECK(started == sock::TLS_OK && accepted);
}

void ConnectPair(Peer& p) {
  int pair[2];
  FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
  int big = 1 << 20;
  setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  p.ours = pair[0];
  p.theirs = pair[1];
}

void Run(const std::vector<std::string>& pieces, bool overTls) {
  Peer p;
  p.pieces = pieces;
  Model model;
  model.pieces = pieces;
  model.records = overTls;
  if (overTls) ConnectOverTls(p);
  else ConnectPair(p);
  if (p.pieces.empty()) p.End();
  peer = &p;

  C_CONNECT client("127.0.0.1", 1);
  client.socket = p.ours;
  for (int call = 0; call < 200; ++call) {
    char line[1024];
    char* got = client.Receive(line);
    std::optional<std::string> expected = model.Receive();
    FUZZ_CHECK((got != nullptr) == expected.has_value());
    if (got) FUZZ_CHECK(got == line && std::string(line) == *expected);
    FUZZ_CHECK(std::string(client.pending) == model.pending);
    FUZZ_CHECK(p.receives == model.receives);
    for (size_t i = std::strlen(client.pending); i <= PendingMax; ++i) FUZZ_CHECK(client.buffer[i] == '\0');
    if (!got && model.Drained()) break;
  }
  if (overTls) {
    SSL_free(p.tls);
    sock::soclose(p.ours);
  } else {
    close(p.ours);
  }
  close(p.theirs);
  peer = nullptr;
}

}  // namespace

// Stands in for the socket layer's receive, so that the peer sends a piece
// before each receive.
int sock::recv(int handle, char* data, int length, int flags) {
  ++peer->receives;
  peer->SendNextPiece();
  if (peer->tls == nullptr) {
    if (length == 0) return 0;
    ssize_t got = ::recv(peer->ours, data, size_t(length), MSG_DONTWAIT);
    return got < 0 ? 0 : int(got);
  }
  // With nothing on its way and the session going on, the layer would wait
  // for ever: the receive gets nothing, as from the pair. Bytes the layer
  // made up or handed out twice would show in a later receive.
  if (peer->outstanding == 0 && !peer->ended) return 0;
  // What is on its way comes at once on loopback: a layer that lost bytes
  // fails here rather than waiting for them for ever.
  sock::SetDeadline(handle, 10000);
  int got = LayerRecv()(handle, data, length, flags);
  FUZZ_CHECK(got >= 0 && got <= int(peer->outstanding));
  peer->outstanding -= size_t(got);
  return got;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at + 2 <= size && pieces.size() < 64;) {
    size_t length = std::min<size_t>(data[at] | data[at + 1] << 8, 6000);
    at += 2;
    length = std::min(length, size - at);
    pieces.emplace_back(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  Run(pieces, false);
  Run(pieces, true);
  return 0;
}
