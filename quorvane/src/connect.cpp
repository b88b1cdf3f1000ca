#include <quorvane/connect.h>
#include <quorvane/fileutil.h>

#include <platform/sock.h>

#include "hostfiles.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int LINE_MAX_LENGTH = 1023;  // callers pass 1024-byte line buffers

}  // namespace

C_CONNECT::C_CONNECT(const char* host, int port) { Initialize(host, port); }

void C_CONNECT::Initialize(const char* host, int port) {
  std::strncpy(this->host, host, sizeof this->host - 1);
  this->host[sizeof this->host - 1] = '\0';
  this->port = port;
  std::memset(buffer, 0, sizeof buffer);
  pending = buffer;
}

int C_CONNECT::Open() { return Open(0); }

int C_CONNECT::Open(int) {
  sock::sock_init();
  socket = 0;

  uint32_t address = sock::inet_addr(host);
  if (address == sock::ADDR_NONE) {
    sock::hostent* entry = sock::gethostbyname(host);
    if (entry == nullptr || entry->h_addr_list[0] == nullptr) return -1;
    std::memcpy(&address, entry->h_addr_list[0],
                std::min<size_t>(sizeof address, static_cast<size_t>(entry->h_length)));
  }

  socket = sock::socket(sock::FAMILY_INET, sock::TYPE_STREAM, 0);
  if (socket == -1) {
    socket = 0;
    return -2;
  }

  sock::sockaddr_in peer{};
  peer.sin_family = sock::FAMILY_INET;
  peer.sin_port = sock::bswap(static_cast<uint16_t>(port));
  peer.sin_addr.s_addr = address;
  if (sock::connect(socket, reinterpret_cast<sock::sockaddr*>(&peer), sizeof peer) < 0) {
    sock::soclose(socket);
    socket = 0;
    return -3;
  }
  return 0;
}

int C_CONNECT::Close() {
  sock::shutdown(socket, sock::SHUTDOWN_BOTH);
  return sock::soclose(socket);
}

int C_CONNECT::Send(const char* text) {
  size_t length = std::strlen(text);
  size_t sent = 0;
  // The socket may take less than it was given; go on until all is out.
  while (sent < length) {
    int piece = static_cast<int>(std::min<size_t>(length - sent, INT_MAX));
    int result = sock::send(socket, text + sent, piece, 0);
    if (result <= 0) return -1;
    sent += static_cast<size_t>(result);
  }
  return static_cast<int>(std::min<size_t>(length, INT_MAX));
}

int C_CONNECT::ReceiveBuffer(char* buffer, int size) { return sock::recv(socket, buffer, size, 0); }

char* C_CONNECT::Receive(char* line) {
  std::memset(line, 0, LINE_MAX_LENGTH + 1);
  if (pending == nullptr) {
    std::memset(buffer, 0, sizeof buffer);
    pending = buffer;
  }

  size_t length = std::strlen(pending);
  auto holds = [&](char c) { return std::memchr(pending, c, length) != nullptr; };

  // Only a CR makes the pending text worth cutting without receiving first.
  if (!holds('\r')) {
    for (;;) {
      int got = ReceiveBuffer(pending + length, PENDING_MAX - static_cast<int>(length));
      if (got <= 0) break;
      // A NUL in the stream ends the text; what came behind it is dropped so
      // that the buffer stays zero behind the pending text.
      size_t added = strnlen(pending + length, static_cast<size_t>(got));
      std::memset(pending + length + added, 0, static_cast<size_t>(got) - added);
      length += added;
      if (holds('\r') && holds('\n')) break;
    }
  }
  if (!holds('\r') && !holds('\n')) return nullptr;

  char cut[LINE_MAX_LENGTH + 1];
  size_t copied = std::min<size_t>(length, LINE_MAX_LENGTH);
  std::memcpy(cut, pending, copied);
  cut[copied] = '\0';
  ToastCR_LF(cut);
  size_t taken = std::strlen(cut);

  // One CR LF, a lone CR or a lone LF ends the line; an LF CR pair leaves its
  // CR for the next line.
  if (taken < length && pending[taken] == '\r') ++taken;
  if (taken < length && pending[taken] == '\n') ++taken;
  std::memmove(pending, pending + taken, length - taken);
  std::memset(pending + length - taken, 0, taken);

  std::memcpy(line, cut, std::strlen(cut) + 1);
  return line;
}

void C_CONNECT::LoadFile(const char* file) {
  quorvane::ForceDelete(file);
  std::FILE* out = quorvane::OpenFile(file, "w");
  if (out == nullptr) return;
  std::unique_ptr<char[]> line(new (std::nothrow) char[2048]);
  if (line) {
    bool ended = false;
    while (!ended && Receive(line.get()) != nullptr) {
      ended = std::strcmp(line.get(), ".") == 0;
      if (!ended) std::fprintf(out, "%s\n", line.get());
    }
    // The connection ended before the "." line: keep the last, unfinished
    // line too, as it arrived.
    if (!ended && pending != nullptr && *pending != '\0') {
      std::fputs(pending, out);
      std::memset(buffer, 0, PENDING_MAX);
    }
  }
  std::fclose(out);
}
