#include "connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace pmctl {

namespace {

bool SendAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    at += static_cast<size_t>(sent);
  }
  return true;
}

// Waits until the socket has something to read (or is closed); false when
// the deadline passes first.
bool ReadableBy(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    int wait = -1;
    if (deadline != Connection::Forever()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      wait = static_cast<int>(std::min<long long>(left, 1 << 30));
    }
    pollfd readable{fd, POLLIN, 0};
    int ready = poll(&readable, 1, wait);
    if (ready > 0) return true;
    if (ready == 0 && wait >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
    if (ready < 0 && errno != EINTR) return true;  // recv reports it
  }
}

}  // namespace

Connection::~Connection() {
  if (fd_ >= 0) close(fd_);
}

bool Connection::Open(const std::string& path, std::chrono::steady_clock::time_point deadline, std::string& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    error = "the socket path is too long";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  for (;;) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      // A socket that another user serves is no program of ours, whatever
      // its name: nothing is said to it.
      ucred peer{};
      socklen_t size = sizeof peer;
      if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid()) {
        fd_ = fd;
        return true;
      }
      close(fd);
      error = path + ": served by another user";
      return false;
    }
    int failure = errno;
    close(fd);
    if ((failure != ENOENT && failure != ECONNREFUSED) || std::chrono::steady_clock::now() >= deadline) {
      error = path + ": " + std::strerror(failure);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::optional<std::string> Connection::CallRaw(const nlohmann::ordered_json& request, std::string& error,
                                               std::chrono::steady_clock::time_point deadline) {
  const std::string line = request.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  if (fd_ < 0 || !SendAll(fd_, line)) {
    error = "the program closed the connection";
    return std::nullopt;
  }
  for (;;) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string reply = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return reply;
    }
    if (!ReadableBy(fd_, deadline)) {
      error = "the program did not answer in time";
      return std::nullopt;
    }
    char buffer[65536];
    ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = "the program closed the connection without a reply";
      return std::nullopt;
    }
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

std::optional<nlohmann::json> Connection::Call(const nlohmann::ordered_json& request, std::string& error,
                                               std::chrono::steady_clock::time_point deadline) {
  std::optional<std::string> line = CallRaw(request, error, deadline);
  if (!line) return std::nullopt;
  nlohmann::json reply = nlohmann::json::parse(*line, nullptr, false);
  if (!reply.is_object()) {
    error = "the reply is no JSON object: " + *line;
    return std::nullopt;
  }
  return reply;
}

}  // namespace pmctl
