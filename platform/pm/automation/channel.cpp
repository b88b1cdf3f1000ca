// The listener of the automation channel. The socket is made with mode 0600
// in an existing directory; a path that exists and is not a socket is left
// alone, a socket nobody listens on (a program that ended) is replaced.
// Clients of another user are closed at once; the others are served one
// request at a time, in the order their lines arrive.
#include "channel.h"

#include "requests.h"
#include "windowmanager.h"

#include <platform/pm.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pm::automation {

namespace {

constexpr size_t kMaxRequestBytes = size_t{1} << 20;
constexpr int kSendTimeoutMs = 10000;

// What is needed to remove the socket at exit, and only ours.
struct Bound {
  std::string path;
  dev_t device;
  ino_t inode;
  pid_t owner;
};
Bound* bound = nullptr;  // never destroyed: the listener runs until the process ends

// Held while a request is answered and its reply sent. The process's exit
// takes it and keeps it, so that a request that ends the program (a key
// that closes its window) still gets its reply, and no other is begun.
std::timed_mutex* answering = new std::timed_mutex;  // never destroyed either

struct Client {
  int fd;
  std::string pending;  // the start of a request line
};

int Refuse(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "OS2_AUTOMATION=%s: %s; running without the automation channel\n", path.c_str(), why.c_str());
  return -1;
}

// Whether a program serves the socket; errno says why not.
bool Served(const sockaddr_un& address) {
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  bool served = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  int error = errno;
  close(probe);
  errno = error;
  return served;
}

// The listening socket at path, or -1 after saying why there is none.
int Listen(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return Refuse(path, "the path is too long for a socket");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return Refuse(path, "it exists and is not a socket");
    if (st.st_uid != geteuid()) return Refuse(path, "it is a socket of another user");
    if (Served(address)) return Refuse(path, "another program serves it");
    if (errno != ECONNREFUSED) return Refuse(path, std::strerror(errno));
    unlink(path.c_str());
  } else if (errno != ENOENT) {
    return Refuse(path, std::strerror(errno));
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Refuse(path, std::strerror(errno));
  // The socket file takes the socket's mode (less the umask) when it is
  // bound, so nobody else can ever connect in between.
  if (fchmod(fd, 0600) != 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 16) != 0 || lstat(path.c_str(), &st) != 0) {
    std::string why = errno == ENOENT ? "its directory does not exist" : std::strerror(errno);
    close(fd);
    return Refuse(path, why);
  }
  bound = new Bound{path, st.st_dev, st.st_ino, getpid()};
  return fd;
}

// Removes the socket, and only ours: a child forked from the program has
// none. Safe in a signal handler.
void RemoveSocket() {
  if (!bound || getpid() != bound->owner) return;
  struct stat st;
  if (lstat(bound->path.c_str(), &st) == 0 && st.st_dev == bound->device && st.st_ino == bound->inode)
    unlink(bound->path.c_str());
}

// At exit: waits for the reply in flight (as long as a client that does not
// read it is given while the program runs), then removes the socket.
void EndChannel() {
  if (!bound || getpid() != bound->owner) return;
  static_cast<void>(answering->try_lock_for(std::chrono::milliseconds(kSendTimeoutMs)));
  RemoveSocket();
}

// A signal that ends the program as it would have without us, the socket
// removed first.
void EndBySignal(int signal) {
  RemoveSocket();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

// For the signals that end a program and can be caught, unless the
// program handles them itself.
void RemoveSocketOnSignals() {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current{};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(signal, EndBySignal);
  }
}

bool SendAll(int fd, const std::string& bytes) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
  for (size_t at = 0; at < bytes.size();) {
    ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      at += static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN) return false;
    // A client that does not read its replies is given up on.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLOUT, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  }
  return true;
}

// Answers a request with a message queue of its own, which the window
// system needs to send messages to the program's windows.
std::string AnswerWithQueue(HAB hab, std::string_view line) {
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (Queue* q = CurrentQueue()) {
    std::lock_guard<std::mutex> guard(Wm().lock);
    q->automation = true;
  }
  std::string reply = Answer(line);
  WinDestroyMsgQueue(hmq);
  return reply;
}

// Reads what the client sent and answers each complete line; false when the
// client is to be closed.
bool Serve(HAB hab, Client& client) {
  char buffer[65536];
  ssize_t got = recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got < 0) return errno == EAGAIN || errno == EINTR;
  if (got == 0) return false;  // a request cut off in the middle is dropped with it
  size_t scanned = client.pending.size();
  client.pending.append(buffer, static_cast<size_t>(got));
  size_t start = 0;
  for (size_t end; (end = client.pending.find('\n', scanned)) != std::string::npos; scanned = start = end + 1) {
    std::string_view line(client.pending.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::lock_guard serving(*answering);
    if (!SendAll(client.fd, AnswerWithQueue(hab, line) + "\n")) return false;
  }
  client.pending.erase(0, start);
  if (client.pending.size() > kMaxRequestBytes) {
    SendAll(client.fd, "{\"ok\":false,\"error\":\"a request line is longer than " + std::to_string(kMaxRequestBytes) +
                           " bytes\"}\n");
    return false;
  }
  return true;
}

void Accept(int listening, std::vector<Client>& clients) {
  int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
    close(fd);
    return;
  }
  clients.push_back({fd, {}});
}

void Listener(int listening) {
  HAB hab = WinInitialize(0);
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> polled{{listening, POLLIN, 0}};
    for (const Client& c : clients) polled.push_back({c.fd, POLLIN, 0});
    if (poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (size_t i = 0; i < clients.size(); ++i) {
      if (!polled[i + 1].revents || Serve(hab, clients[i])) continue;
      close(clients[i].fd);
      clients[i].fd = -1;
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    if (polled[0].revents & POLLIN) Accept(listening, clients);
  }
}

}  // namespace

void StartChannel() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* variable = std::getenv("OS2_AUTOMATION");
    if (!variable || !*variable) return;
    // The channel is this program's: the programs it starts would try to
    // serve the same socket. One that is to be driven too is given a
    // socket of its own.
    const std::string path = variable;
    unsetenv("OS2_AUTOMATION");
    int listening = Listen(path);
    if (listening < 0) return;
    std::atexit(EndChannel);
    RemoveSocketOnSignals();
    std::thread(Listener, listening).detach();
  });
}

}  // namespace pm::automation
