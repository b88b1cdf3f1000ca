#include <quorvane/connect.h>

#include <platform/dos.h>
#include <platform/filereplacement.h>
#include <platform/sock.h>

#include "hostfiles.h"
#include "opening.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t LINE_MAX_LENGTH = 1023;  // callers pass 1024-byte line buffers
constexpr size_t STREAM_BUFFER_SIZE = 1 << 16;

bool Holds(const char* text, size_t length, char c) { return std::memchr(text, c, length) != nullptr; }

bool HoldsLineEnd(const char* text, size_t length) {
  return Holds(text, length, '\r') || Holds(text, length, '\n');
}

// The line that starts the text ends before its first CR or LF, and after
// limit characters at most.
size_t LineLength(const char* text, size_t length, size_t limit) {
  limit = std::min(length, limit);
  if (const void* lineFeed = std::memchr(text, '\n', limit))
    limit = static_cast<size_t>(static_cast<const char*>(lineFeed) - text);
  if (const void* carriageReturn = std::memchr(text, '\r', limit))
    limit = static_cast<size_t>(static_cast<const char*>(carriageReturn) - text);
  return limit;
}

// One CR LF, a lone CR or a lone LF ends a line; an LF CR pair leaves its CR
// for the next line.
size_t LineEndLength(const char* rest, size_t length) {
  size_t end = 0;
  if (end < length && rest[end] == '\r') ++end;
  if (end < length && rest[end] == '\n') ++end;
  return end;
}

}  // namespace

namespace quorvane {

int OpenConnection(C_CONNECT& connection, long limitMilliseconds) {
  sock::sock_init();
  int32_t& socket = connection.socket;
  socket = 0;

  uint32_t address = sock::inet_addr(connection.host);
  if (address == sock::ADDR_NONE) {
    sock::hostent* entry = sock::gethostbyname(connection.host);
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
  peer.sin_port = sock::bswap(static_cast<uint16_t>(connection.port));
  peer.sin_addr.s_addr = address;
  if (limitMilliseconds > 0) sock::SetDeadline(socket, limitMilliseconds);
  if (sock::connect(socket, reinterpret_cast<sock::sockaddr*>(&peer), sizeof peer) < 0) {
    bool timedOut = sock::TimedOut(socket) == 1;
    sock::soclose(socket);
    socket = 0;
    return timedOut ? OPEN_TIMED_OUT : -3;
  }
  return 0;
}

}  // namespace quorvane

C_CONNECT::C_CONNECT(const char* host, int port) { Initialize(host, port); }

void C_CONNECT::Initialize(const char* host, int port) {
  // A name cut to fit could be another host's; a name that does not fit is
  // kept as none, so Open reports it as not resolvable.
  size_t length = strnlen(host, sizeof this->host);
  if (length == sizeof this->host) length = 0;
  std::memcpy(this->host, host, length);
  this->host[length] = '\0';
  this->port = port;
  std::memset(buffer, 0, sizeof buffer);
  pending = buffer;
}

int C_CONNECT::Open() { return Open(0); }

int C_CONNECT::Open(int) { return quorvane::OpenConnection(*this, 0); }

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

size_t C_CONNECT::PendingLength() {
  if (pending == nullptr) {
    std::memset(buffer, 0, sizeof buffer);
    pending = buffer;
  }
  return std::strlen(pending);
}

size_t C_CONNECT::ReceiveMore(size_t length) {
  for (;;) {
    int got = ReceiveBuffer(pending + length, PENDING_MAX - static_cast<int>(length));
    if (got <= 0) return length;
    // A NUL in the stream ends the text; what came behind it is dropped so
    // that the buffer stays zero behind the pending text.
    size_t added = strnlen(pending + length, static_cast<size_t>(got));
    std::memset(pending + length + added, 0, static_cast<size_t>(got) - added);
    length += added;
    if (Holds(pending, length, '\r') && Holds(pending, length, '\n')) return length;
  }
}

void C_CONNECT::DropFront(size_t count, size_t length) {
  std::memmove(pending, pending + count, length - count);
  std::memset(pending + length - count, 0, count);
}

char* C_CONNECT::Receive(char* line) {
  std::memset(line, 0, LINE_MAX_LENGTH + 1);
  size_t length = PendingLength();
  // Only a CR makes the pending text worth cutting without receiving first.
  if (!Holds(pending, length, '\r')) length = ReceiveMore(length);
  if (!HoldsLineEnd(pending, length)) return nullptr;

  size_t lineLength = LineLength(pending, length, LINE_MAX_LENGTH);
  std::memcpy(line, pending, lineLength);
  DropFront(lineLength + LineEndLength(pending + lineLength, length - lineLength), length);
  return line;
}

void C_CONNECT::LoadFile(const char* file) {
  // The reply takes the old file's place only once it is all written.
  char host[PATH_MAX];
  if (PlatHostPath(file, host, sizeof host) != NO_ERROR) return;
  // The stream's own buffer, large: given none, the C library keeps the
  // small one it chose and a large reply goes out in thousands of writes.
  // Made before the replacement, so that it outlives the stream.
  std::unique_ptr<char[]> streamBuffer(new (std::nothrow) char[STREAM_BUFFER_SIZE]);
  platform::FileReplacement replacement(host);
  std::FILE* out = replacement.Stream();
  if (out == nullptr) return;
  if (streamBuffer) std::setvbuf(out, streamBuffer.get(), _IOFBF, STREAM_BUFFER_SIZE);

  // Cuts the lines as Receive would, one after another, but moves what is
  // left to the front of the buffer only when it has to receive. Text files
  // end their lines with CR LF, so a run of lines that arrived with CR LF goes
  // out as it stands; the stream is this function's alone and needs no lock.
  size_t length = PendingLength();
  size_t taken = 0;
  size_t runStart = 0;
  auto writeRun = [&] {
    fwrite_unlocked(pending + runStart, 1, taken - runStart, out);
    runStart = taken;
  };
  bool ended = false;
  // A line ended in a CR that was the last byte received so far: an LF that
  // arrives next is the rest of that CR LF, not an empty line.
  bool lineFeedMayFollow = false;
  // The line under way began before the pending text: it is longer than the
  // buffer, and what was received of it is already written.
  bool continuing = false;
  while (!ended) {
    const char* text = pending + taken;
    size_t left = length - taken;
    if (!Holds(text, left, '\r')) {
      writeRun();
      DropFront(taken, length);
      length = ReceiveMore(left);
      taken = runStart = 0;
      text = pending;
      left = length;
    }
    if (lineFeedMayFollow && left > 0) {
      lineFeedMayFollow = false;
      if (text[0] == '\n') {
        runStart = ++taken;
        continue;
      }
    }
    if (!HoldsLineEnd(text, left)) {
      if (left < PENDING_MAX) break;  // the connection has ended
      // Stored lines are never cut, however long.
      fwrite_unlocked(text, 1, left, out);
      runStart = taken += left;
      continuing = true;
      continue;
    }
    size_t lineLength = LineLength(text, left, left);
    size_t endLength = LineEndLength(text + lineLength, left - lineLength);
    ended = !continuing && lineLength == 1 && text[0] == '.';
    continuing = false;
    bool asItStands = endLength == 2 && !ended;
    if (!asItStands) {
      writeRun();
      if (!ended) {
        fwrite_unlocked(text, 1, lineLength, out);
        fwrite_unlocked("\r\n", 1, 2, out);
      }
    }
    lineFeedMayFollow = endLength == 1 && text[lineLength] == '\r' && lineLength + 1 == left;
    taken += lineLength + endLength;
    if (!asItStands) runStart = taken;
  }
  writeRun();
  DropFront(taken, length);
  // The connection ended before the "." line: keep the last, unfinished line
  // too, as it arrived.
  if (!ended) {
    std::fputs(pending, out);
    std::memset(buffer, 0, PENDING_MAX);
  }
  replacement.Commit();
}
