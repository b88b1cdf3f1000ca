#pragma once
// The client end of a TCP connection for line-oriented text protocols: send
// text, receive the peer's replies one line at a time.
#include <quorvane/export.h>

#include <cstddef>
#include <cstdint>

class C_CONNECT {
 public:
  QUORVANE_EXPORT C_CONNECT(const char* host, int port);

  // Aims the object at host and port and forgets any pending text; an open
  // socket is left as it is. A host of 256 characters or more is taken as
  // none: Open then returns -1.
  QUORVANE_EXPORT void Initialize(const char* host, int port);
  // 0 when connected; -1 host not resolvable, -2 no socket, -3 connect failed.
  QUORVANE_EXPORT int Open();
  QUORVANE_EXPORT int Open(int unused);
  // Shuts the socket down both ways and closes it; the close's result.
  QUORVANE_EXPORT int Close();
  // Sends the whole text as it stands (the caller supplies the line ends).
  // Bytes sent, or -1 when the socket fails before the last byte.
  QUORVANE_EXPORT int Send(const char* text);
  // One receive of at most size bytes, unterminated: bytes received, 0 when
  // the peer has closed, -1 on error.
  QUORVANE_EXPORT int ReceiveBuffer(char* buffer, int size);
  // Copies the next line, without its line end, into line (room for 1024
  // bytes) and returns line; null when no line could be had. Lines longer than
  // 1023 characters are handed out in pieces of 1023.
  QUORVANE_EXPORT char* Receive(char* line);
  // Receives a multi-line reply up to its "." line (not stored; other lines
  // as they came) into a text file, or up to the end of the connection. The
  // file takes the place of an older one once complete; when it cannot be
  // made, nothing is received.
  QUORVANE_EXPORT void LoadFile(const char* file);

  static constexpr int PENDING_MAX = 4096;

  char host[256];
  int32_t port;
  int32_t socket;    // 0 while no connection is open
  int32_t reserved;  // not used
  // Text received but not yet handed out, NUL-terminated at its start; every
  // byte behind it is 0 and the last byte is never written.
  char buffer[PENDING_MAX + 1];
  char* pending;  // buffer once initialised, null before

 private:
  // Makes sure pending is set; the length of the pending text.
  size_t PendingLength();
  // Receives behind the pending text of the given length until it holds both
  // a CR and an LF, the peer ends, or the buffer is full; the new length.
  size_t ReceiveMore(size_t length);
  // Removes count characters from the front of the pending text.
  void DropFront(size_t count, size_t length);
};
