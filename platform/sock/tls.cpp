#include "tls.h"

#include "handles.h"
#include "waits.h"

#include <platform/sock.h>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

namespace sock {
namespace {

// Bytes moved from the socket into OpenSSL at a time: a whole record fits.
constexpr size_t FEED_SIZE = 18 * 1024;
// Bytes encrypted at a time by a send: one record's worth.
constexpr size_t RECORD_SIZE = 16 * 1024;

SSL_CTX* NewClientContext(const std::string& caFile) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (context == nullptr) return nullptr;
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  // A peer that closes without saying so ends the stream as a plain one does;
  // what a line protocol makes of a cut line is its own affair.
  // A server asking for a new handshake in the middle would need both
  // directions at once from whichever thread happens to read.
  SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF | SSL_OP_NO_RENEGOTIATION);
  // Only a regular file (also behind a name such as /dev/fd/N) is read:
  // reading a FIFO or a device could wait without end, past any deadline.
  struct stat status;
  bool trusted = SSL_CTX_set_default_verify_paths(context) == 1 &&
                 (caFile.empty() || (::stat(caFile.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                                     SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr) == 1));
  if (!trusted) {
    SSL_CTX_free(context);
    return nullptr;
  }
  return context;
}

// The context every client session starts from, with a reference for the
// caller: the system's CA store and the CA file that ORB_TLS_CAFILE names.
// Loading the store takes a while, so the context is made again only when
// the setting changes. Null when the CA file cannot be read.
SSL_CTX* ClientContext() {
  static std::mutex lock;
  static SSL_CTX* context = nullptr;
  static std::string contextCaFile;
  const char* setting = std::getenv("ORB_TLS_CAFILE");
  std::string caFile = setting != nullptr ? setting : "";

  std::lock_guard guard(lock);
  if (context == nullptr || caFile != contextCaFile) {
    SSL_CTX* made = NewClientContext(caFile);
    if (made == nullptr) return nullptr;
    SSL_CTX_free(context);
    context = made;
    contextCaFile = caFile;
  }
  SSL_CTX_up_ref(context);
  return context;
}

bool IsAddress(const char* host) {
  unsigned char address[16];
  return inet_pton(AF_INET, host, address) == 1 || inet_pton(AF_INET6, host, address) == 1;
}

}  // namespace

TlsSession::~TlsSession() { SSL_free(ssl_); }

int TlsSession::Start(HostSocket& socket, const char* host, std::unique_ptr<TlsSession>& session) {
  // Without a name there is nothing to hold the certificate against.
  if (host == nullptr || *host == '\0') return TLS_UNVERIFIED;
  SSL_CTX* context = ClientContext();
  if (context == nullptr) return TLS_UNVERIFIED;
  SSL* ssl = SSL_new(context);
  SSL_CTX_free(context);
  if (ssl == nullptr) return TLS_FAILED;
  BIO* in = BIO_new(BIO_s_mem());
  BIO* out = BIO_new(BIO_s_mem());
  if (in == nullptr || out == nullptr) {
    BIO_free(in);
    BIO_free(out);
    SSL_free(ssl);
    return TLS_FAILED;
  }
  SSL_set_bio(ssl, in, out);
  std::unique_ptr<TlsSession> candidate(new TlsSession(ssl, in, out));
  if (!candidate->Aim(host)) return TLS_FAILED;

  SSL_set_connect_state(ssl);
  if (candidate->Handshake(socket) == 1) {
    session = std::move(candidate);
    return TLS_OK;
  }
  int result = SSL_get_verify_result(ssl) != X509_V_OK ? TLS_UNVERIFIED
               : socket.timedOut                        ? TLS_TIMED_OUT
                                                        : TLS_FAILED;
  // What went wrong is in the result; the thread's OpenSSL error queue is
  // left as the caller had it.
  ERR_clear_error();
  return result;
}

bool TlsSession::Aim(const char* host) {
  if (IsAddress(host)) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host) == 1;
  SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return SSL_set_tlsext_host_name(ssl_, host) == 1 && SSL_set1_host(ssl_, host) == 1;
}

// Runs the handshake to its end: what OpenSSL writes goes to the peer, and
// while it wants to read, what the peer sends is fed to it. 1 when done.
int TlsSession::Handshake(HostSocket& socket) {
  for (;;) {
    int result, error;
    {
      std::lock_guard guard(use_);
      result = SSL_do_handshake(ssl_);
      error = result > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl_, result);
    }
    // Alerts go out too, so that the server learns why the client left.
    bool flushed = Flush(socket, true);
    if (error != SSL_ERROR_WANT_READ) return flushed ? result : -1;
    if (!flushed || Feed(socket) < 0) return -1;
  }
}

int TlsSession::Receive(HostSocket& socket, char* data, size_t length) {
  int room = static_cast<int>(std::min<size_t>(length, INT32_MAX));
  for (;;) {
    int got, error;
    bool replied;
    {
      std::lock_guard guard(use_);
      ERR_clear_error();
      got = SSL_read(ssl_, data, room);
      error = got > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl_, got);
      ERR_clear_error();
      replied = BIO_ctrl_pending(out_) > 0;
    }
    // What reading made OpenSSL say (an alert, a new key) goes out now when
    // no send is under way, else behind that send's bytes with the next one.
    if (replied && socket.sending.try_lock()) {
      Flush(socket, false);
      socket.sending.unlock();
    }
    if (got > 0) return got;
    if (error == SSL_ERROR_ZERO_RETURN) return 0;
    if (error != SSL_ERROR_WANT_READ || Feed(socket) < 0) return -1;
  }
}

int TlsSession::Send(HostSocket& socket, const char* data, size_t length) {
  // The rest of a record that an earlier send could not finish goes first.
  if (!Flush(socket, true)) return -1;
  size_t taken = 0;
  while (taken < length) {
    int count = static_cast<int>(std::min(length - taken, RECORD_SIZE));
    int written;
    {
      std::lock_guard guard(use_);
      ERR_clear_error();
      written = SSL_write(ssl_, data + taken, count);
      ERR_clear_error();
    }
    if (written <= 0) break;
    taken += static_cast<size_t>(written);
    // A record at a time, so that a time-out leaves at most one unfinished.
    if (!Flush(socket, true)) break;
  }
  return taken > 0 || length == 0 ? static_cast<int>(taken) : -1;
}

void TlsSession::Shutdown(HostSocket& socket) {
  {
    std::lock_guard guard(use_);
    SSL_shutdown(ssl_);
    ERR_clear_error();
  }
  Flush(socket, false);
}

// Moves what OpenSSL wrote to the peer, behind what an earlier flush left;
// without waiting, only what the socket takes at once. False when bytes are
// left: they stay, in order, for the next flush.
bool TlsSession::Flush(HostSocket& socket, bool wait) {
  for (;;) {
    if (wireStart_ == wire_.size()) {
      std::lock_guard guard(use_);
      size_t pending = BIO_ctrl_pending(out_);
      if (pending == 0) return true;
      wire_.resize(pending);
      wireStart_ = 0;
      if (BIO_read(out_, wire_.data(), static_cast<int>(pending)) != static_cast<int>(pending)) return false;
    }
    ssize_t sent = SendRaw(socket, wire_.data() + wireStart_, wire_.size() - wireStart_,
                           wait ? 0 : MSG_DONTWAIT);
    if (sent > 0) wireStart_ += static_cast<size_t>(sent);
    if (wireStart_ != wire_.size()) return false;
  }
}

int TlsSession::Feed(HostSocket& socket) {
  char buffer[FEED_SIZE];
  ssize_t received = ReceiveRaw(socket, buffer, sizeof buffer);
  if (received < 0) return -1;
  std::lock_guard guard(use_);
  // The peer has closed: OpenSSL sees the end of its input.
  if (received == 0) {
    BIO_set_mem_eof_return(in_, 0);
    return 0;
  }
  return BIO_write(in_, buffer, static_cast<int>(received)) == received ? 1 : -1;
}

}  // namespace sock
