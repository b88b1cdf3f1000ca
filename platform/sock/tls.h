#pragma once
// The client end of TLS over a connected host socket, with OpenSSL. OpenSSL
// reads and writes memory buffers only; the session moves their bytes over
// the socket itself, so that every wait keeps the handle's deadline and a
// vanished peer never raises a signal.
#include <cstddef>
#include <memory>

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

  // As recv and send: bytes, 0 when the peer has ended the session, -1.
  int Receive(HostSocket& socket, char* data, size_t length);
  int Send(HostSocket& socket, const char* data, size_t length);
  // Tells the peer that no more data follow, without waiting for anything.
  void Shutdown(HostSocket& socket);

 private:
  TlsSession(ssl_st* ssl, bio_st* in, bio_st* out) : ssl_(ssl), in_(in), out_(out) {}

  bool Aim(const char* host);
  template <typename Step>
  int Drive(HostSocket& socket, Step step, int& error);
  bool Flush(HostSocket& socket);
  int Feed(HostSocket& socket);

  ssl_st* ssl_;
  bio_st* in_;   // from the peer, owned by ssl_
  bio_st* out_;  // to the peer, owned by ssl_
};

}  // namespace sock
