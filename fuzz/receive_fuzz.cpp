// C_CONNECT::Receive fed arbitrary bytes in arbitrary pieces, held against a
// model of the reassembly rules: the lines handed out, the pending text left,
// and how many receives were made.
//
// Input: pieces, each a 16-bit little-endian length and that many bytes. The
// peer's side is a socket pair: before each receive the next piece is
// written into it, so a receive gets what is buffered, up to its room.
#include <quorvane/connect.h>
#include <platform/sock.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzzcheck.h"

namespace {

struct Peer {
  int ours = -1;    // the client reads here
  int theirs = -1;  // pieces are written here
  std::vector<std::string> pieces;
  size_t next = 0;
  unsigned long receives = 0;
};

Peer* peer = nullptr;

constexpr size_t PendingMax = C_CONNECT::PENDING_MAX;
constexpr size_t LineMax = 1023;

// The rules, over plain strings.
struct Model {
  std::vector<std::string> pieces;
  size_t next = 0;
  std::string stream;  // sent, not yet received
  std::string pending;
  unsigned long receives = 0;

  int Recv(std::string& got, size_t room) {
    ++receives;
    if (next < pieces.size()) stream += pieces[next++];
    if (room == 0) return 0;
    if (stream.empty()) return 0;  // the peer closes after its last piece
    got = stream.substr(0, room);
    stream.erase(0, got.size());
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

}  // namespace

// Stands in for the socket layer's receive, so the bytes come from the pair.
int sock::recv(int, char* data, int length, int) {
  ++peer->receives;
  if (peer->next < peer->pieces.size()) {
    const std::string& piece = peer->pieces[peer->next++];
    FUZZ_CHECK(write(peer->theirs, piece.data(), piece.size()) == ssize_t(piece.size()));
    if (peer->next == peer->pieces.size()) ::shutdown(peer->theirs, SHUT_WR);
  }
  if (length == 0) return 0;
  ssize_t got = ::recv(peer->ours, data, size_t(length), MSG_DONTWAIT);
  return got < 0 ? 0 : int(got);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Peer p;
  Model model;
  for (size_t at = 0; at + 2 <= size && p.pieces.size() < 64;) {
    size_t length = std::min<size_t>(data[at] | data[at + 1] << 8, 6000);
    at += 2;
    length = std::min(length, size - at);
    p.pieces.emplace_back(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  int pair[2];
  // Room for every piece at once, so that writing never blocks.
  FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
  int big = 1 << 20;
  setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  p.ours = pair[0];
  p.theirs = pair[1];
  if (p.pieces.empty()) ::shutdown(p.theirs, SHUT_WR);
  model.pieces = p.pieces;
  peer = &p;

  C_CONNECT client("127.0.0.1", 1);
  for (int call = 0; call < 200; ++call) {
    char line[1024];
    char* got = client.Receive(line);
    std::optional<std::string> expected = model.Receive();
    FUZZ_CHECK((got != nullptr) == expected.has_value());
    if (got) FUZZ_CHECK(got == line && std::string(line) == *expected);
    FUZZ_CHECK(std::string(client.pending) == model.pending);
    FUZZ_CHECK(p.receives == model.receives);
    for (size_t i = std::strlen(client.pending); i <= PendingMax; ++i) FUZZ_CHECK(client.buffer[i] == '\0');
    if (!got && model.next == model.pieces.size() && model.stream.empty()) break;
  }
  close(pair[0]);
  close(pair[1]);
  peer = nullptr;
  return 0;
}
