#pragma once
// The client end of TLS over a connected host socket, with OpenSSL. OpenSSL
// reads and writes memory buffers only; the session moves their bytes over
// the socket itself, so that every wait keeps the handle's deadline and a
// vanished peer never raises a signal.
//
// A receive and a send may run at once on two threads, as on a plain
// socket: OpenSSL is called by one thread at a time, and never while a
// thread waits for the network.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

struct ssl_st;
struct bio_st;

namespace sock {

struct HostSocket;

class TlsSession {
 public:
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  // Runs the handshake with the server, verifying its certificate against the
  // trusted CAs and the host name (or address); TLS_OK with the session in
  // session, else the TLS_ result of the failure.
  static int Start(HostSocket& socket, const char* host, std::unique_ptr<TlsSession>& session);

  // As recv: bytes, 0 when the peer has ended the session, -1. One receiver
  // at a time (the caller holds socket.receiving).
  int Receive(HostSocket& socket, char* data, size_t length);
  // As send: the bytes taken, -1 when none were. One sender at a time (the
  // caller holds socket.sending). A send that times out may have taken part
  // of a record it could not finish: the rest of that record stays queued and
  // goes out first at the next send, so the stream stays whole.
  int Send(HostSocket& socket, const char* data, size_t length);
  // Tells the peer that no more data follow, without waiting for anything;
  // the caller holds socket.sending.
  void Shutdown(HostSocket& socket);

 private:
  TlsSession(ssl_st* ssl, bio_st* in, bio_st* out) : ssl_(ssl), in_(in), out_(out) {}

  bool Aim(const char* host);
  int Handshake(HostSocket& socket);
  bool Flush(HostSocket& socket, bool wait);
  int Feed(HostSocket& socket);

  std::mutex use_;  // OpenSSL takes one call at a time on a session
  ssl_st* ssl_;
  bio_st* in_;   // from the peer, owned by ssl_
  bio_st* out_;  // to the peer, owned by ssl_
  // Bytes taken from out_ that have not reached the socket yet, from
  // wireStart_ on; only the sender touches them.
  std::vector<char> wire_;
  size_t wireStart_ = 0;
};

}  // namespace sock
