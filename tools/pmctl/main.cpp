// pmctl [--socket PATH] [--wait SECONDS] OP [name=value ...]
//
// Sends one request to the automation channel of a PM program (the socket
// OS2_AUTOMATION names unless --socket says otherwise) and prints the
// reply. --wait waits that long for the socket to take connections, for a
// program just started. Exits 0 on an "ok" reply, 1 on an error reply and 2
// on a usage error or when there is no connection or no reply.
#include "request.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kUsage = 2;

int Usage(const std::string& problem) {
  std::fprintf(stderr, "pmctl: %s\nusage: pmctl [--socket PATH] [--wait SECONDS] OP [name=value ...]\n",
               problem.c_str());
  return kUsage;
}

// A connection to the socket, trying again until the deadline while it does
// not exist yet or nobody listens; -1 (and why in error) when there is none
// or another user serves it.
int Connect(const std::string& path, std::chrono::steady_clock::time_point deadline, std::string& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    error = "the socket path is too long";
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  for (;;) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = std::strerror(errno);
      return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      // A socket that another user serves is no program of ours, whatever
      // its name: nothing is said to it.
      ucred peer{};
      socklen_t size = sizeof peer;
      if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid()) return fd;
      close(fd);
      error = path + ": served by another user";
      return -1;
    }
    int failure = errno;
    close(fd);
    if ((failure != ENOENT && failure != ECONNREFUSED) || std::chrono::steady_clock::now() >= deadline) {
      error = path + ": " + std::strerror(failure);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool SendAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    at += static_cast<size_t>(sent);
  }
  return true;
}

// The reply line without its line end; false when the connection ends first.
bool ReadLine(int fd, std::string& line) {
  char buffer[65536];
  for (;;) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    line.append(buffer, static_cast<size_t>(got));
    size_t end = line.find('\n');
    if (end != std::string::npos) {
      line.resize(end);
      return true;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* fromEnvironment = std::getenv("OS2_AUTOMATION");
  std::string socketPath = fromEnvironment ? fromEnvironment : "";
  double waitSeconds = 0;
  int at = 1;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
    std::string option = argv[at];
    if (at + 1 >= argc) return Usage(option + " needs a value");
    std::string value = argv[++at];
    if (option == "--socket") {
      socketPath = value;
    } else if (option == "--wait") {
      char* end = nullptr;
      waitSeconds = std::strtod(value.c_str(), &end);
      if (value.empty() || *end || !(waitSeconds >= 0 && waitSeconds <= 86400))
        return Usage("--wait takes seconds, not \"" + value + "\"");
    } else {
      return Usage("unknown option " + option);
    }
  }
  if (at >= argc) return Usage("no operation given");
  if (socketPath.empty()) return Usage("no socket: set OS2_AUTOMATION or give --socket");
  std::string error;
  std::optional<nlohmann::ordered_json> request =
      pmctl::MakeRequest(argv[at], std::vector<std::string>(argv + at + 1, argv + argc), error);
  if (!request) return Usage(error);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(waitSeconds));
  int fd = Connect(socketPath, deadline, error);
  if (fd < 0) {
    std::fprintf(stderr, "pmctl: cannot connect: %s\n", error.c_str());
    return kUsage;
  }
  std::string reply;
  const std::string line = request->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  bool answered = SendAll(fd, line) && ReadLine(fd, reply);
  close(fd);
  if (!answered) {
    std::fprintf(stderr, "pmctl: the program closed the connection without a reply\n");
    return kUsage;
  }
  std::printf("%s\n", reply.c_str());
  nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
  bool ok = parsed.is_object() && parsed.contains("ok") && parsed["ok"] == true;
  return ok ? 0 : 1;
}
